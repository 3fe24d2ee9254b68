// The telex and phonetic-symbol key rules on their own, before the state machine stores them.
#include <gtest/gtest.h>

#include "engine/composing/telex.h"
#include "engine/composing/tps_key.h"

namespace hoana::composing {
namespace {

TEST(TelexKey, RewritesTheTextBeforeTheCaret) {
  struct Case {
    const char* before;
    const char* key;
    phonetics::InputMode mode;
    std::optional<std::string> result;
  };
  const Case cases[] = {
      {"tak", "x", phonetics::kInputModeTl, "tak4"},
      {"ta", "x", phonetics::kInputModeTl, "ta1"},
      {"tak4", "x", phonetics::kInputModeTl, std::nullopt},
      {"ta1", "x", phonetics::kInputModeTl, std::nullopt},
      {"ta2", "v", phonetics::kInputModeTl, std::nullopt},
      {"ta3", "v", phonetics::kInputModeTl, "ta2"},
      {"ta-", "v", phonetics::kInputModeTl, std::nullopt},
      {"TAK", "V", phonetics::kInputModeTl, "TAK8"},
      {"tah", "d", phonetics::kInputModeTl, "tah5"},
      {"a", "q", phonetics::kInputModeTl, "a9"},
      {"a", "w", phonetics::kInputModeTl, "a7"},
      {"a", "y", phonetics::kInputModeTl, "a3"},
      {"5", "x", phonetics::kInputModeTl, "1"},  // an empty stem takes the first digit
      {"", "x", phonetics::kInputModeTl, std::nullopt},
      {"", "f", phonetics::kInputModeTl, std::nullopt},
      {"ta", "f", phonetics::kInputModeTl, "ta-"},
      {"ta", "F", phonetics::kInputModeTl, "ta-"},
      {"", "z", phonetics::kInputModeTl, "ts"},
      {"", "z", phonetics::kInputModePoj, "ch"},
      {"", "z", phonetics::kInputModeEnglish, "ts"},
      {"", "Z", phonetics::kInputModePoj, "Ch"},
      {"", "Z", phonetics::kInputModeTl, "Ts"},
      {"ta", "dd", phonetics::kInputModeTl, std::nullopt},
      {"ta", "", phonetics::kInputModeTl, std::nullopt},
      {"ta", "b", phonetics::kInputModeTl, std::nullopt},
      {"ta", "ǎ", phonetics::kInputModeTl, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " + " + c.key);
    EXPECT_EQ(telex::apply_telex_key(c.before, c.key, c.mode), c.result);
  }
}

TEST(TpsKey, ASpaceOnlySeparatesTwoSyllableLetters) {
  struct Case {
    const char* raw;
    std::size_t caret;
    std::optional<std::string> result;
  };
  const Case cases[] = {
      {"", 0, std::nullopt},      {"ㄚ", 0, std::nullopt},  // at 0
      {"ㄚˊ", 6, std::nullopt},                             // after a tone mark
      {"ㄚ ", 4, std::nullopt},                             // after a space
      {"ㄚˊ", 3, std::nullopt},                             // before a tone mark
      {"ㄚ ㄚ", 3, std::nullopt},                           // before a space
      {"ㄚㄚ", 3, "ㄚ ㄚ"},       {"ㄚ", 3, "ㄚ "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.raw) + " @" + std::to_string(c.caret));
    const auto typed = transition::tps_key_before_caret(c.raw, c.caret, " ");
    ASSERT_EQ(typed.has_value(), c.result.has_value());
    if (typed) {
      EXPECT_EQ(typed->first, *c.result);
      EXPECT_EQ(typed->second, c.caret + 1);
    }
  }
  EXPECT_EQ(transition::tps_key_before_caret("ㄚ", 3, ""), std::nullopt);
}

}  // namespace
}  // namespace hoana::composing
