/*
 * Picks one environment variable by precedence and cuts its value down to a language tag.
 */
#include "linux/platform/locale.h"

#include <algorithm>
#include <cstdlib>

#include "engine/text/utf8.h"

namespace hoana::linux_platform::locale {

std::string system_locale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    return tag_of(::hoana::text::utf8::lossy(value));
  }
  return {};
}

std::string tag_of(std::string_view value) {
  const auto cut = value.find_first_of(".@");
  std::string tag(value.substr(0, cut));
  // Compared after the cut, so C.UTF-8 gives an empty tag just as plain C does.
  if (tag == "C" || tag == "POSIX") return {};
  std::ranges::replace(tag, '_', '-');
  return tag;
}

}  // namespace hoana::linux_platform::locale
