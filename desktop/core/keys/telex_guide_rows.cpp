/*
 * Builds the guide in a fixed order: the tone rows from kTones, the two initials, then the hyphen.
 * The resolver supplies the label texts, and the input mode affects only the initials.
 */
#include "desktop/core/keys/telex_guide_rows.h"

#include <array>

namespace hoana::desktop_core::keys::telex_guide_rows {
namespace {

struct Tone {
  // Copied into the rows as a view, so it must refer to storage that outlives them, as a literal
  // does.
  std::string_view keys;
  std::string_view tones;
};

constexpr std::array<Tone, 6> kTones = {{
    {"x", "1 / 4"},
    {"v", "2 / 8"},
    {"y", "3"},
    {"d", "5"},
    {"w", "7"},
    {"q", "9"},
}};

constexpr std::uint8_t kPehOeJi = 1;

}  // namespace

std::vector<TelexGuideRow> telex_guide_rows(std::uint8_t input_mode,
                                            const strings::StringResolver& strings) {
  std::vector<TelexGuideRow> rows;
  rows.reserve(kTones.size() + 3);
  for (const Tone& tone : kTones) {
    rows.push_back({strings.desktop_telex_guide_tone(tone.tones), tone.keys});
  }
  const bool poj = input_mode == kPehOeJi;
  rows.push_back({strings.desktop_telex_guide_initial(poj ? "ch" : "ts"), "z"});
  rows.push_back({strings.desktop_telex_guide_initial(poj ? "chh" : "tsh"), "zh"});
  rows.push_back(
      {std::string(strings.resolve(strings::StringKey::i18n_desktop_telexGuideHyphen)), "f"});
  return rows;
}

}  // namespace hoana::desktop_core::keys::telex_guide_rows
