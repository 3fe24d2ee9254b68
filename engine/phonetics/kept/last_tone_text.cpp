#include "engine/phonetics/kept/last_tone_text.h"

#include "engine/text/caches.h"

namespace hoana::phonetics::kept {

namespace {

struct Last {
  bool known = false;
  std::string text;
  ToneSettings settings;
  std::string shown;
};

}  // namespace

std::string last_tone_text(std::string_view text, const ToneSettings& settings,
                           const std::function<std::string()>& make) {
  if (!text::caches_on()) return make();
  thread_local Last last;
  if (!last.known || last.text != text || !(last.settings == settings)) {
    // Forgotten first, so that a make() that throws leaves nothing kept under the new text.
    last.known = false;
    last.shown = make();
    last.text.assign(text);
    last.settings = settings;
    last.known = true;
  }
  return last.shown;
}

}  // namespace hoana::phonetics::kept
