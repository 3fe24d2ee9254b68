/*
 * Pins the command-line text of the tool at two levels. The first two tests call key_spec::parse
 * directly and compare either the parsed fields or the exact error wording. The others hand whole
 * command lines to run, subcommand first and no program name, with string streams in place of the
 * terminal. A refused line must give status 2, nothing on `out`, and its message followed by the
 * usage on `err`.
 */
#include "tools/hoana-session/commands.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <sstream>
#include <string>
#include <vector>

#include "linux/platform/raw_key.h"
#include "tools/hoana-session/key_spec.h"

namespace hoana::session_tool {
namespace {

namespace kt = linux_platform::key_translation;

TEST(SessionToolKeySpec, ParsesModifiersKeysymCodeAndRelease) {
  struct Case {
    const char* spec;
    std::uint32_t keysym, keycode, state;
  };
  // An explicit code beats the built-in one: "1" gets 10, while "1@0" stays 0. "Alt+Super+plus"
  // has neither an "@" nor a built-in code, so it also ends at 0. "/release" adds one more bit to
  // the same state word as the modifiers.
  const Case cases[] = {
      {"a", XKB_KEY_a, 0, 0},
      {"Return", XKB_KEY_Return, 0, 0},
      {"1@10", XKB_KEY_1, 10, 0},
      // Without "@", the keys whose code the session reads get a US keyboard's.
      {"1", XKB_KEY_1, 10, 0},
      {"9", XKB_KEY_9, 18, 0},
      {"0", XKB_KEY_0, 19, 0},
      {"KP_1", XKB_KEY_KP_1, 87, 0},
      {"KP_5", XKB_KEY_KP_5, 84, 0},
      {"KP_9", XKB_KEY_KP_9, 81, 0},
      {"KP_0", XKB_KEY_KP_0, 90, 0},
      {"Shift+colon", XKB_KEY_colon, 47, kt::kShiftMask},
      {"1@0", XKB_KEY_1, 0, 0},
      {"Shift+Control+A@38", XKB_KEY_A, 38, kt::kShiftMask | kt::kControlMask},
      {"Alt+Super+plus", XKB_KEY_plus, 0, kt::kMod1Mask | kt::kSuperMask},
      {"0x100D800", 0x0100D800, 0, 0},
      {"Shift_L/release", XKB_KEY_Shift_L, 0, kt::kReleaseMask},
      {"Control+at@11/release", XKB_KEY_at, 11, kt::kControlMask | kt::kReleaseMask},
      {"NoSymbol", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    const auto key = key_spec::parse(c.spec);
    // ASSERT leaves the test here, so the dereferences below never touch a result that holds an
    // error.
    ASSERT_TRUE(key.has_value()) << key.error().describe();
    EXPECT_EQ(key->keysym, c.keysym);
    EXPECT_EQ(key->keycode, c.keycode);
    EXPECT_EQ(key->state, c.state);
  }
}

TEST(SessionToolKeySpec, RefusesWhatItCannotRead) {
  struct Case {
    const char* spec;
    const char* message;
  };
  // "Control+" fails like the empty spec because nothing follows its last "+". 0x100000000 is
  // 2^32, one more than a 32-bit keysym can hold. The message for "a@" ends in a space, since the
  // quoted code is empty.
  const Case cases[] = {
      {"", "empty key"},
      {"Control+", "empty key"},
      {"Nonesuch", "unknown keysym Nonesuch"},
      {"return", "unknown keysym return"},  // names are case-sensitive
      {"0x", "unknown keysym 0x"},
      {"0x1g", "unknown keysym 0x1g"},
      {"0x100000000", "unknown keysym 0x100000000"},
      {"Hyper+a", "unknown modifier Hyper"},
      {"a@", "bad key code "},
      {"a@x1", "bad key code x1"},
      {"a@-1", "bad key code -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    const auto key = key_spec::parse(c.spec);
    ASSERT_FALSE(key.has_value());
    EXPECT_EQ(key.error().describe(), c.message);
  }
}

TEST(SessionToolTranslate, PrintsTheFieldsSetInOrder) {
  const std::vector<std::string_view> args = {
      "translate", "Return",    "KP_Enter",  "Shift_L",
      "1@10",      "Home",      "0x100D800", "Shift+Control+Alt+Super+KP_Left@83",
      "a/release", "0x1008FF01"};
  std::ostringstream out, err;
  EXPECT_EQ(run(args, out, err), 0);
  EXPECT_EQ(err.str(), "");
  // Two kinds of empty answer are kept apart: "none" for Shift_L and for a release, and nothing
  // after the arrow, trailing space included, for 0x100D800 and 0x1008FF01.
  EXPECT_EQ(out.str(),
            "Return -> text=U+000D\n"
            "KP_Enter -> text=U+000D\n"
            "Shift_L -> none\n"
            "1@10 -> text=U+0031 virtual=49\n"
            "Home -> edge=Start noncharacter\n"
            "0x100D800 -> \n"
            "Shift+Control+Alt+Super+KP_Left@83 -> virtual=100 nav=Left noncharacter shift "
            "control alt super\n"
            "a/release -> none\n"
            "0x1008FF01 -> \n");
}

// The valid "a" comes before the bad key, yet `out` must stay empty, so no answer may be written
// until every key has parsed.
TEST(SessionToolTranslate, ABadKeyAnswersNothing) {
  const std::vector<std::string_view> args = {"translate", "a", "Hyper+b"};
  std::ostringstream out, err;
  EXPECT_EQ(run(args, out, err), 2);
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(err.str().starts_with("hoana-session: unknown modifier Hyper\nusage:"));
  std::ostringstream out2, err2;
  const std::vector<std::string_view> bare = {"translate"};
  EXPECT_EQ(run(bare, out2, err2), 2);
}

TEST(SessionToolKeys, ABadCommandLineAnswersNothing) {
  struct Case {
    std::vector<std::string_view> args;
    const char* message;
  };
  // Several rows put a valid token ahead of the bad one, so a command that acted on tokens as it
  // read them would fail the `out` check.
  const Case cases[] = {
      {{"keys"}, "keys needs at least one KEY"},
      {{"keys", "--password"}, "keys needs at least one KEY"},
      {{"keys", "--caps"}, "--caps needs a number"},
      {{"keys", "--caps", "x", "a"}, "--caps needs a number"},
      {{"keys", "--loud", "a"}, "unknown option --loud"},
      {{"keys", "a", "navigate:-1"}, "bad number in navigate:-1"},
      {{"keys", "click:", "a"}, "bad number in click:"},
      {{"keys", "a", "Nonesuch:p"}, "unknown keysym Nonesuch"},
      {{"menu", "x"}, "menu takes no arguments"},
      {{"mode", "x"}, "mode takes no arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::ostringstream out, err;
    EXPECT_EQ(run(c.args, out, err), 2);
    EXPECT_EQ(out.str(), "");
    // The std::string is needed because a literal and a const char* cannot be added. The "\n"
    // after the message makes it match to its end, not just as a prefix.
    EXPECT_TRUE(err.str().starts_with("hoana-session: " + std::string(c.message) + "\nusage:"))
        << err.str();
  }
}

}  // namespace
}  // namespace hoana::session_tool
