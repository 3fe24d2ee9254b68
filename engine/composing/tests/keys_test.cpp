// The telex and phonetic-symbol key rules on their own, before the state machine stores them.
#include <gtest/gtest.h>

#include "engine/composing/telex.h"
#include "engine/composing/tps_key.h"

namespace hoana::composing {
namespace {

// Only the text before the caret goes in. The tone a key writes depends on the syllable's ending:
// x gives 4 after the stop of "tak" but 1 after "ta", and v gives 8 or 2 the same way. An existing
// digit is replaced, so "ta3" with v becomes "ta2", while asking for the tone already there yields
// none, as does a tone key after a hyphen or on empty text.
TEST(TelexKey, RewritesTheTextBeforeTheCaret) {
  struct Case {
    const char* before;
    const char* key;
    phonetics::InputMode mode;
    std::optional<std::string> result;
  };
  const Case cases[] = {
      {"tak", "x", phonetics::InputMode::Tl, "tak4"},
      {"ta", "x", phonetics::InputMode::Tl, "ta1"},
      {"tak4", "x", phonetics::InputMode::Tl, std::nullopt},
      {"ta1", "x", phonetics::InputMode::Tl, std::nullopt},
      {"ta2", "v", phonetics::InputMode::Tl, std::nullopt},
      {"ta3", "v", phonetics::InputMode::Tl, "ta2"},
      {"ta-", "v", phonetics::InputMode::Tl, std::nullopt},
      {"TAK", "V", phonetics::InputMode::Tl, "TAK8"},
      {"tah", "d", phonetics::InputMode::Tl, "tah5"},
      {"a", "q", phonetics::InputMode::Tl, "a9"},
      {"a", "w", phonetics::InputMode::Tl, "a7"},
      {"a", "y", phonetics::InputMode::Tl, "a3"},
      {"5", "x", phonetics::InputMode::Tl, "1"},  // an empty stem takes the first digit
      {"", "x", phonetics::InputMode::Tl, std::nullopt},
      {"", "f", phonetics::InputMode::Tl, std::nullopt},
      {"ta", "f", phonetics::InputMode::Tl, "ta-"},
      {"ta", "F", phonetics::InputMode::Tl, "ta-"},
      {"", "z", phonetics::InputMode::Tl, "ts"},
      {"", "z", phonetics::InputMode::Poj, "ch"},
      {"", "z", phonetics::InputMode::English, "ts"},
      {"", "Z", phonetics::InputMode::Poj, "Ch"},
      {"", "Z", phonetics::InputMode::Tl, "Ts"},
      {"ta", "dd", phonetics::InputMode::Tl, std::nullopt},
      {"ta", "", phonetics::InputMode::Tl, std::nullopt},
      {"ta", "b", phonetics::InputMode::Tl, std::nullopt},
      {"ta", "ǎ", phonetics::InputMode::Tl, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " + " + c.key);
    EXPECT_EQ(telex::apply_telex_key(c.before, c.key, c.mode), c.result);
  }
}

// Carets are byte offsets, and ㄚ takes three bytes, so 3 lies just after the first letter. A space
// is refused at offset 0 and next to a space or tone mark, but accepted at the end of the text.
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
    // ASSERT leaves the test when just one side has a value, so c.result is known to be set where
    // it is dereferenced below.
    ASSERT_EQ(typed.has_value(), c.result.has_value());
    if (typed) {
      EXPECT_EQ(typed->first, *c.result);
      // A space is one byte long: caret 3 in "ㄚㄚ" moves to 4.
      EXPECT_EQ(typed->second, c.caret + 1);
    }
  }
  // The table accepts a space at this same text and caret, so the none here comes from the empty
  // key.
  EXPECT_EQ(transition::tps_key_before_caret("ㄚ", 3, ""), std::nullopt);
}

}  // namespace
}  // namespace hoana::composing
