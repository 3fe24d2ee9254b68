// Trimming by the Unicode White_Space property, the rule for user-entered readings, words and
// CSV fields wherever they are read: the stores, the desktop's word checks, the settings pages.
#pragma once

#include <string_view>

namespace hoana::userdata::text {

// The text without the White_Space characters at both ends; U+FEFF is not one of them.
std::string_view trim_white_space(std::string_view text);

}  // namespace hoana::userdata::text
