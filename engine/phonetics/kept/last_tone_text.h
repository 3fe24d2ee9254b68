// The thread's last tone-marked text: a key's preedit and its candidate list's literal show the
// same text, so the second asks what the first just worked out. Kept under the typed text and
// every setting the marking reads, so a change of either makes it again.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace hoana::phonetics::kept {

// Everything of the settings that marking tones reads.
struct ToneSettings {
  std::string input_mode;
  bool oo_doubletap = false;
  bool nn_doubletap = false;
  bool lowercase_nasal_marker = false;
  bool operator==(const ToneSettings&) const = default;
};

// make() for (text, settings), made again only when either differs from the last call's.
std::string last_tone_text(std::string_view text, const ToneSettings& settings,
                           const std::function<std::string()>& make);

}  // namespace hoana::phonetics::kept
