/*
 * Checks row creation, row identity, LIKE patterns and trimming on plain values, with no database
 * open. The tests share no state. Identity ignores the id, so rows created separately can still be
 * equal.
 */
#include "engine/userdata/custom/custom_dictionary_row.h"

#include <gtest/gtest.h>

#include <regex>
#include <unordered_set>

#include "engine/userdata/custom/like_patterns.h"
#include "engine/userdata/white_space.h"

namespace hoana::userdata::custom_dictionary {
namespace {

TEST(CustomDictionaryRow, NewRowsHaveUpperCaseVersionFourIds) {
  // The third group must start with 4, the version, and the fourth with 8, 9, A or B, the variant;
  // lowercase hex fails.
  const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
  std::unordered_set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const CustomDictionaryRow row = CustomDictionaryRow::create("tâi-gí", "台語");
    EXPECT_TRUE(std::regex_match(row.id, form)) << row.id;
    EXPECT_TRUE(seen.insert(row.id).second);
    EXPECT_EQ(row.created_at, row.updated_at);
  }
  const std::regex stamp(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
  const CustomDictionaryRow row = CustomDictionaryRow::with_id("x", " a ", "甲");
  EXPECT_TRUE(std::regex_match(row.created_at, stamp)) << row.created_at;
  EXPECT_EQ(row.id, "x");
  EXPECT_EQ(row.roman, " a ");  // taken unchanged
}

TEST(CustomDictionaryIdentity, CoversReadingAndWordOnly) {
  const auto a = CustomDictionaryRow::create("a", "甲");
  const auto b = CustomDictionaryRow::create("a", "甲");
  EXPECT_EQ(a.identity(), b.identity());
  // Equal identities must hash alike, or a hash set would miss duplicates.
  EXPECT_EQ(CustomDictionaryIdentityHash{}(a.identity()),
            CustomDictionaryIdentityHash{}(b.identity()));
  EXPECT_NE(a.identity(), CustomDictionaryRow::create("a", "乙").identity());
  EXPECT_NE(a.identity(), CustomDictionaryRow::create("A", "甲").identity());
}

TEST(LikePatterns, EscapeEachWildcardOnce) {
  EXPECT_EQ(escaped_for_like(R"(a\b%c_d)"), R"(a\\b\%c\_d)");
  // Two of the three backslashes stand for the typed one; the third escapes the percent sign and
  // must not be doubled itself.
  EXPECT_EQ(escaped_for_like(R"(\%)"), R"(\\\%)");
  const FilterPatterns empty = filter_patterns("");
  EXPECT_EQ(empty.roman, "%%");
  EXPECT_EQ(empty.hanzi, "%%");
  const FilterPatterns digits = filter_patterns("tai5-%");
  // Only the reading pattern turns the 5 into a circumflex; the outer percent signs are wildcards,
  // the typed one literal.
  EXPECT_EQ(digits.roman, "%tâi-\\%%");
  EXPECT_EQ(digits.hanzi, "%tai5-\\%%");
}

TEST(WhiteSpace, TrimsByTheUnicodeProperty) {
  EXPECT_EQ(text::trim_white_space(" \t\u00a0\u3000a b\r\n\u2028"), "a b");
  // U+FEFF lacks the White_Space property, so it stays.
  EXPECT_EQ(text::trim_white_space("\uFEFFa"), "\uFEFFa");
  EXPECT_EQ(text::trim_white_space("   "), "");
}

}  // namespace
}  // namespace hoana::userdata::custom_dictionary
