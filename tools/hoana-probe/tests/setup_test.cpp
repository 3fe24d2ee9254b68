/*
 * Checks how the probe turns command-line text into request bytes, from hex pairs and from
 * protobuf text.
 */
#include "tools/hoana-probe/setup.h"

#include <gtest/gtest.h>

namespace hoana::probe {
namespace {

TEST(SetupTest, HexRequestsAreReadAsPairsOfDigits) {
  struct Case {
    const char* text;
    std::optional<std::string> bytes;  // none: refused
  };
  // Blanks may stand around and between pairs but not inside one, so F F is refused though it
  // holds two digits.
  const Case cases[] = {
      {"", std::string()},
      {"FF FF", std::string("\xFF\xFF")},
      {"0a0208", std::string("\x0a\x02\x08")},
      {" 0A\t02 ", std::string("\x0a\x02")},
      {"F", std::nullopt},
      {"F F", std::nullopt},
      {"GG", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto bytes = parse_hex(c.text);
    ASSERT_EQ(bytes.has_value(), c.bytes.has_value());
    if (bytes) {
      EXPECT_EQ(*bytes, *c.bytes);
    }
  }
}

TEST(SetupTest, TextRequestsGoToTheEntryAsTheirEncoding) {
  const Options text_options;
  const auto bytes = request_bytes("id: 4 composing { }", text_options);
  ASSERT_TRUE(bytes.has_value());
  // Field 1 as a varint is 08 04, and field 11 as an empty message is 5A 00. The length 4 keeps
  // the final zero byte, which would otherwise end the string.
  EXPECT_EQ(*bytes, std::string("\x08\x04\x5A\x00", 4));
  EXPECT_EQ(answer_text(*bytes, true), "id: 4 error: ERROR_CODE_FAIL_INVARIANT");
  EXPECT_FALSE(request_bytes("id: {", text_options).has_value());
}

}  // namespace
}  // namespace hoana::probe
