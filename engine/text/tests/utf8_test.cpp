#include "engine/text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hoana::text {
namespace {

// Every ill-formed sequence reads as one U+FFFD byte, so a reader always moves on; the
// well-formed ones give their value and their whole length.
TEST(Utf8, DecodesStrictly) {
  struct Case {
    std::string bytes;
    char32_t code_point;
    std::size_t length;
  };
  const std::vector<Case> cases = {
      {"a", U'a', 1},
      {"\xC3\xA2", U'\u00E2', 2},
      {"\xE5\x8F\xB0", U'\u53F0', 3},
      {"\xEF\xBF\xBD", utf8::kReplacement, 3},  // a real U+FFFD is well-formed
      {"\xF0\xA0\x80\x80", U'\U00020000', 4},
      {"\xC3", utf8::kReplacement, 1},              // truncated
      {"\xC3(", utf8::kReplacement, 1},             // bad continuation
      {"\xC0\xAF", utf8::kReplacement, 1},          // overlong
      {"\xE0\x9F\xBF", utf8::kReplacement, 1},      // overlong
      {"\xED\xA0\x80", utf8::kReplacement, 1},      // surrogate
      {"\xF4\x90\x80\x80", utf8::kReplacement, 1},  // above U+10FFFF
      {"\x80", utf8::kReplacement, 1},
      {"\xFF", utf8::kReplacement, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const utf8::Decoded d = utf8::decode_at(c.bytes, 0);
    EXPECT_EQ(d.code_point, c.code_point);
    EXPECT_EQ(d.length, c.length);
    EXPECT_EQ(utf8::sequence_length(c.bytes, 0),
              c.length == 1 && c.code_point > 0x7F ? 0 : c.length);
  }
}

TEST(Utf8, SequenceStartStepsBackToTheLeadByte) {
  const std::string text = "a\xE5\x8F\xB0\xF0\xA0\x80\x80";
  EXPECT_EQ(utf8::sequence_start(text, 1), 0u);
  EXPECT_EQ(utf8::sequence_start(text, 4), 1u);
  EXPECT_EQ(utf8::sequence_start(text, text.size()), 4u);
  // Never before the lower bound, and never more than three continuation bytes back.
  EXPECT_EQ(utf8::sequence_start(text, 4, 2), 2u);
  EXPECT_EQ(utf8::sequence_start("\x80\x80\x80\x80\x80", 5), 1u);
  EXPECT_TRUE(utf8::is_boundary(text, 1));
  EXPECT_FALSE(utf8::is_boundary(text, 2));
  EXPECT_TRUE(utf8::is_boundary(text, text.size()));
  EXPECT_FALSE(utf8::is_boundary(text, text.size() + 1));
}

TEST(Utf8, StrictValidity) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"", true},
      {"tsiann", true},
      {"\xE5\x8F\xB0\xE8\xAA\x9E", true},  // 台語
      {"\xF0\x9F\x98\x80", true},          // U+1F600
      {"\xE3\x84", false},                 // truncated
      {"\xC0\xAF", false},                 // overlong
      {"\xE0\x80\xAF", false},             // overlong
      {"\xED\xA0\x80", false},             // surrogate
      {"\xF4\x90\x80\x80", false},         // above U+10FFFF
      {"a\xFF", false},
      {"\x80", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(utf8::is_valid(c.bytes), c.valid);
  }
}

// Three-byte sequences take a shortcut: every one of them, whole and cut short, must get the
// answer of the general sequence check.
TEST(Utf8, EveryThreeByteSequenceAsTheSequenceCheckSays) {
  std::string bytes(3, '\0');
  for (int b0 = 0xE0; b0 <= 0xEF; ++b0) {
    for (int b1 = 0; b1 < 256; ++b1) {
      for (int b2 = 0; b2 < 256; ++b2) {
        bytes[0] = static_cast<char>(b0);
        bytes[1] = static_cast<char>(b1);
        bytes[2] = static_cast<char>(b2);
        const bool want = utf8::sequence_length(bytes, 0) == 3;
        if (utf8::is_valid(bytes) != want) {
          ADD_FAILURE() << std::hex << b0 << ' ' << b1 << ' ' << b2;
          return;
        }
      }
    }
    EXPECT_FALSE(utf8::is_valid(bytes.substr(0, 2)));
  }
}

}  // namespace
}  // namespace hoana::text
