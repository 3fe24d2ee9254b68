/*
 * Pins two rules that reshape typed text: the table from ASCII punctuation to full-width forms,
 * and the choice of where an automatic space goes around an insertion. The longer case lists run
 * through tables, with a trace that names the failing row. should_append_space looks at one text
 * alone, while augment_insert weighs the typed text, what precedes it and the setting.
 */
#include <gtest/gtest.h>

#include "desktop/core/policies/auto_space.h"
#include "desktop/core/policies/full_width.h"

namespace hoana::desktop_core::policies {
namespace {

using auto_space::AugmentedInsert;

// The two functions are checked apart because they can disagree: "~" has a full-width form yet is
// no chord key. A doubled comma, the empty string and a comma that is already full-width must map
// to nothing.
TEST(TypingPolicies, FullWidthTable) {
  struct Case {
    std::string_view typed;
    std::optional<std::string_view> mapped;
    bool chord_key;
  };
  const Case cases[] = {
      {",", "\uFF0C", true},      {".", "\u3002", true},       {"'", "\u3001", true},
      {"[", "\u300C", true},      {"}", "\u300F", true},       {"<", "\u300A", true},
      {"_", "\uFF3F", true},      {"~", "\uFF5E", false},      {",,", std::nullopt, false},
      {"-", std::nullopt, false}, {"\"", std::nullopt, false}, {"`", std::nullopt, false},
      {"/", std::nullopt, false}, {"", std::nullopt, false},   {"\uFF0C", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(full_width::full_width_mapped(c.typed), c.mapped);
    EXPECT_EQ(full_width::is_punctuation_chord_key(c.typed), c.chord_key);
  }
  // Every mapped character is one BMP character of three bytes.
  int mapped = 0;
  for (int c = 0x20; c < 0x7F; ++c) {
    const std::string typed(1, static_cast<char>(c));
    if (const auto form = full_width::full_width_mapped(typed)) {
      ++mapped;
      EXPECT_EQ(form->size(), 3u) << typed;
    }
  }
  // The total catches a mapping gained or lost that the table above does not list.
  EXPECT_EQ(mapped, 25);
}

TEST(TypingPolicies, ShouldAppendSpace) {
  EXPECT_TRUE(auto_space::should_append_space("t\u00E2i"));
  EXPECT_TRUE(auto_space::should_append_space("\u53F0"));
  EXPECT_FALSE(auto_space::should_append_space("t\u00E2i-"));
  EXPECT_FALSE(auto_space::should_append_space(""));
}

// The attaching punctuation comes from the engine's phonetics service, in process.
TEST(TypingPolicies, AugmentInsertAsksTheEngine) {
  struct Case {
    std::string_view text;
    std::string_view preceding;
    bool auto_space;
    AugmentedInsert expected;
  };
  // The flag is true in the rows where the setting is on and the result ends in an ASCII space:
  // "." gives ". " and true, "x" gives " x" and false. After "tai-" or after nothing, no space is
  // added.
  const Case cases[] = {
      {".", "tai", true, {". ", true}},     {",", "tai", true, {", ", true}},
      {"x", "tai", true, {" x", false}},    {"(", "tai", true, {" (", false}},
      {" ", "tai", true, {" ", true}},      {"\u3000", "tai", true, {"\u3000", false}},
      {"a b", "tai", true, {"a b", false}}, {".", "tai-", true, {".", false}},
      {".", "", true, {".", false}},        {"", "tai", true, {"", false}},
      {".", "tai", false, {".", false}},    {" ", "tai", false, {" ", false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " after " + std::string(c.preceding));
    EXPECT_EQ(auto_space::augment_insert(c.text, c.preceding, c.auto_space), c.expected);
  }
}

}  // namespace
}  // namespace hoana::desktop_core::policies
