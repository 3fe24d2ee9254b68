// Texts written for people to read in messages and debug output, quoted so that what is inside
// cannot be mistaken for what is around it.
#pragma once

#include <string>
#include <string_view>

namespace hoana::text {

// In double quotes, with quotes, backslashes and control characters escaped (\n, \r, \t and
// \u{hex} for the rest).
std::string quoted(std::string_view text);

}  // namespace hoana::text
