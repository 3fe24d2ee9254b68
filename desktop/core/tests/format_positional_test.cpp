/*
 * Exercises the filling of numbered placeholders such as {0} from a list of text or integer
 * arguments. A placeholder that cannot be filled stays as written, so a bad format still gives
 * readable text.
 */
#include "desktop/core/strings/format_positional.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace hoana::desktop_core::strings {
namespace {

TEST(FormatPositional, PlaceholdersAndBraces) {
  struct Case {
    std::string_view format;
    std::vector<FormatArgument> arguments;
    std::string_view expected;
  };
  // Braces are read from the left: {{{0} is an escaped brace followed by {0}, giving {a. Leading
  // zeros do not count, so {007} takes the eighth argument. Of the two long indexes, the first
  // fits in 64 bits and the second does not; both must stay as text rather than wrap round to a
  // valid index.
  const Case cases[] = {
      {"Imported {0}, skipped {1}", {3, 0}, "Imported 3, skipped 0"},
      {"Imported {0}, skipped {1}", {3}, "Imported 3, skipped {1}"},
      {"{{0}}", {"x"}, "{0}"},
      {"{0}{0}", {"ab"}, "abab"},
      {"{1} before {0}", {"a", "b"}, "b before a"},
      {"{007}", {0, 1, 2, 3, 4, 5, 6, "seven"}, "seven"},
      {"{007}", {"a"}, "{007}"},
      {"{ 0}", {"a"}, "{ 0}"},
      {"{a}", {"a"}, "{a}"},
      {"{}", {"a"}, "{}"},
      {"{name}", {"a"}, "{name}"},
      {"trailing {", {"a"}, "trailing {"},
      {"{0", {"a"}, "{0"},
      {"{0x}", {"a"}, "{0x}"},
      {"{{{0}", {"a"}, "{a"},
      {"lone } stays", {}, "lone } stays"},
      {"}}", {}, "}"},
      {"{12345678901234567890}", {"a"}, "{12345678901234567890}"},
      {"{99999999999999999999}", {"a"}, "{99999999999999999999}"},
      {"{0}", {-42}, "-42"},
      {"{0}", {std::numeric_limits<std::uint64_t>::max()}, "18446744073709551615"},
      {"\u7b2c {0} \u8abf", {"1"}, "\u7b2c 1 \u8abf"},
      {"", {"a"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(format_positional(c.format, c.arguments), c.expected);
  }
}

TEST(FormatPositional, TextArgumentsOfEveryKind) {
  const std::string owned = "owned";
  EXPECT_EQ(format_positional("{0} {1} {2}", {owned, "literal", std::string_view("view")}),
            "owned literal view");
}

}  // namespace
}  // namespace hoana::desktop_core::strings
