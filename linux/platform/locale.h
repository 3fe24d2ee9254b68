// The desktop's locale as a language tag, read afresh on every call so a changed environment shows.
#pragma once

#include <string>
#include <string_view>

namespace hoana::linux_platform::locale {

// The tag of the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty (that variable
// decides even when its tag is empty); empty when none is.
std::string system_locale();

// "zh_TW.UTF-8" -> "zh-TW", "en_US@euro" -> "en-US"; "C" and "POSIX" have no tag.
std::string tag_of(std::string_view value);

}  // namespace hoana::linux_platform::locale
