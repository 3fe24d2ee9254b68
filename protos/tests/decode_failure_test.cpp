// The decode failure text names the field decoding stopped in, and finds a fault exactly where
// libprotobuf's parser refuses the bytes.
#include "protos/decode_failure.h"

#include <gtest/gtest.h>

#include <string>

#include "protos/envelope.pb.h"

namespace hoana::protos {
namespace {

// Each case is checked twice: the text must match, and the generated parser must accept the same
// bytes exactly when the fault is empty. In the first case 08 03 is the id, 5A 05 opens composing,
// 5A 03 opens append and 0A 01 is char, whose one byte FF is not UTF-8, so all three fields appear
// on the path.
TEST(DecodeFailure, NamesTheFieldsOnTheWayToTheFault) {
  struct Case {
    const char* name;
    std::string bytes;
    // After "failed to decode hoana.engine.Request"; empty where the bytes decode.
    std::string fault;
  };
  // 0x13 is field 2 with wire type 3, the start of a group, and 0x14 is its end: 2 * 8 + 3 = 19
  // and 2 * 8 + 4 = 20. The groups are closed in both strings, so depth is the one difference: 101
  // is refused and 100 passes.
  const std::string deep_groups = std::string(101, '\x13') + std::string(101, '\x14');
  const std::string groups_at_the_limit = std::string(100, '\x13') + std::string(100, '\x14');
  const Case cases[] = {
      {"invalid UTF-8 three levels down", std::string("\x08\x03\x5A\x05\x5A\x03\x0A\x01\xFF", 9),
       ": Request.composing: ComposingRequest.append: Append.char: invalid UTF-8"},
      {"invalid UTF-8 in the settings", std::string("\x1A\x03\x12\x01\xFF", 5),
       ": Request.config_snapshot: AppConfig.input_mode: invalid UTF-8"},
      {"a number cut off", "\x08", ": Request.id: invalid varint"},
      {"a length past the end", "\x5A\x05\x5A", ": Request.composing: buffer underflow"},
      {"a tag cut off", "\xFF\xFF", ": invalid tag"},
      {"wire type 7", "\x0F", ": invalid wire type 7"},
      {"field number 0", std::string("\x00\x01", 2), ": invalid field number 0"},
      {"an end of group with no group", "\x0C", ": unexpected end of group"},
      {"a group without its end", "\x13", ": group without its end"},
      {"groups nested past the limit", deep_groups, ": nested too deeply"},
      {"groups nested to the limit", groups_at_the_limit, ""},
      {"nothing", "", ""},
      {"a known field in another wire type is skipped", std::string("\x5D\x00\x00\x00\x00", 5), ""},
      {"an unknown field's bytes are not read", std::string("\x12\x01\xFF", 3), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe_decode_failure(engine::Request::default_instance(), c.bytes),
              "failed to decode hoana.engine.Request" + c.fault);
    engine::Request request;
    EXPECT_EQ(request.ParseFromString(c.bytes), c.fault.empty());
  }
}

}  // namespace
}  // namespace hoana::protos
