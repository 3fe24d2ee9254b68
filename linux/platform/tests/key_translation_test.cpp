/*
 * Feeds raw keysym, keycode and state triples to snapshot and checks the fields of what comes
 * back. Most checks go through press, which also fails the test when a key gives no snapshot; the
 * cases that expect nothing call snapshot directly. The tests vary one input at a time: the keysym
 * decides text, caret edge and navigation, the keycode decides the virtual key, and the state
 * decides the modifier flags. The tables name their case with SCOPED_TRACE, so a failure shows
 * which row broke.
 */
#include "linux/platform/key_translation.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <string>

namespace hoana::linux_platform::key_translation {
namespace {

using desktop_core::keys::key_event::KeyEventSnapshot;
using desktop_core::keys::navigation::CandidateNavigation;
using desktop_core::keys::navigation::CaretEdge;

// The defaults give a key with no known physical position and no modifiers. On a missing snapshot
// the expectation fails, but an empty one is returned so that the remaining rows of a table still
// run.
KeyEventSnapshot press(std::uint32_t keysym, std::uint32_t keycode = 0, std::uint32_t state = 0) {
  const auto result = snapshot({keysym, keycode, state});
  EXPECT_TRUE(result.has_value()) << std::hex << keysym;
  return result.value_or(KeyEventSnapshot{});
}

TEST(KeyTranslation, ModifierAndLockKeysAloneGiveNothing) {
  const std::uint32_t keys[] = {
      XKB_KEY_Shift_L,     XKB_KEY_Shift_R,    XKB_KEY_Control_L,        XKB_KEY_Control_R,
      XKB_KEY_Caps_Lock,   XKB_KEY_Shift_Lock, XKB_KEY_Meta_L,           XKB_KEY_Meta_R,
      XKB_KEY_Alt_L,       XKB_KEY_Alt_R,      XKB_KEY_Super_L,          XKB_KEY_Super_R,
      XKB_KEY_Hyper_L,     XKB_KEY_Hyper_R,    XKB_KEY_ISO_Level3_Shift, XKB_KEY_ISO_Level5_Shift,
      XKB_KEY_Mode_switch, XKB_KEY_Num_Lock,   XKB_KEY_Scroll_Lock,
  };
  for (const std::uint32_t keysym : keys) {
    SCOPED_TRACE(keysym);
    // The Shift bit is set to show that the keysym alone rules these keys out, whatever the state
    // holds.
    EXPECT_EQ(snapshot({keysym, 50, kShiftMask}), std::nullopt);
  }
  // Neighbours of the ranges are ordinary keys.
  EXPECT_TRUE(snapshot({XKB_KEY_F35, 0, 0}).has_value());
  EXPECT_TRUE(snapshot({XKB_KEY_ISO_Left_Tab, 0, 0}).has_value());
}

TEST(KeyTranslation, ReleaseGivesNothing) {
  // The same key without the release bit gives the text "a", so the bit alone makes the
  // difference.
  EXPECT_EQ(snapshot({XKB_KEY_a, 38, kReleaseMask}), std::nullopt);
  // The release bit has to be tested as a bit: with Shift added, the state no longer equals
  // kReleaseMask.
  EXPECT_EQ(snapshot({XKB_KEY_Return, 36, kReleaseMask | kShiftMask}), std::nullopt);
}

TEST(KeyTranslation, TextOfKeys) {
  struct Case {
    std::uint32_t keysym;
    std::optional<std::string> text;
  };
  // Keysyms from 0x01000000 upward carry a code point in their low bits. 0x01000301 is U+0301,
  // whose UTF-8 form is CC 81, and 0x0101F600 is U+1F600, which takes four bytes. The rows with
  // nullopt still pass through press, so a key without text must give a snapshot all the same.
  const Case cases[] = {
      {XKB_KEY_Return, "\x0D"},
      {XKB_KEY_KP_Enter, "\x0D"},
      {XKB_KEY_Tab, "\x09"},
      {XKB_KEY_ISO_Left_Tab, "\x09"},
      {XKB_KEY_Escape, "\x1B"},
      {XKB_KEY_BackSpace, "\x08"},
      {XKB_KEY_Delete, "\x7F"},
      {XKB_KEY_KP_Delete, "\x7F"},
      {XKB_KEY_a, "a"},
      {XKB_KEY_A, "A"},
      {XKB_KEY_space, " "},
      {XKB_KEY_KP_1, "1"},
      {XKB_KEY_eacute, "\xC3\xA9"},
      {0x01000301, "\xCC\x81"},          // combining acute, directly encoded
      {0x0101F600, "\xF0\x9F\x98\x80"},  // beyond the BMP
      {XKB_KEY_Left, std::nullopt},
      {XKB_KEY_F1, std::nullopt},
      {XKB_KEY_Home, std::nullopt},
      {0x1008FF01, std::nullopt},  // a media key
      {XKB_KEY_VoidSymbol, std::nullopt},
      {0, std::nullopt},
      // Directly encoded surrogates are not characters: no text, but still a key.
      {0x0100D800, std::nullopt},
      {0x0100DBFF, std::nullopt},
      {0x0100DFFF, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keysym);
    const auto result = press(c.keysym);
    EXPECT_EQ(result.text, c.text);
    // Without modifiers or a known keycode, key and text carry the same string, or are both
    // absent.
    EXPECT_EQ(result.key, c.text);
  }
}

TEST(KeyTranslation, KeypadAndAliasKeysMatchTheirMainKeys) {
  // Each pair must agree in the whole snapshot, not just in the text, so a field that tells a
  // keypad key from its main key would break this test.
  const std::pair<std::uint32_t, std::uint32_t> pairs[] = {
      {XKB_KEY_KP_Enter, XKB_KEY_Return},  {XKB_KEY_ISO_Left_Tab, XKB_KEY_Tab},
      {XKB_KEY_KP_Delete, XKB_KEY_Delete}, {XKB_KEY_KP_Left, XKB_KEY_Left},
      {XKB_KEY_KP_Right, XKB_KEY_Right},   {XKB_KEY_KP_Up, XKB_KEY_Up},
      {XKB_KEY_KP_Down, XKB_KEY_Down},     {XKB_KEY_KP_Prior, XKB_KEY_Prior},
      {XKB_KEY_KP_Next, XKB_KEY_Next},     {XKB_KEY_KP_Home, XKB_KEY_Home},
      {XKB_KEY_KP_End, XKB_KEY_End},
  };
  for (const auto& [keypad, main] : pairs) {
    SCOPED_TRACE(keypad);
    // The keycode is 0 on both sides because the virtual key comes from it: real keycodes would
    // differ between the keypad and the main key.
    EXPECT_EQ(press(keypad, 0, kShiftMask), press(main, 0, kShiftMask));
  }
}

TEST(KeyTranslation, ModifiersDoNotChangeTheText) {
  struct Case {
    std::uint32_t keysym;
    std::uint32_t state;
    const char* text;
    bool shift, control, alt, super;
  };
  // The text follows the keysym and not the state: Control with a stays "a" and does not become
  // the control character 0x01. An upper-case "A" comes from the keysym XKB_KEY_A, not from the
  // Shift bit. Mod4 and Super are separate bits that both set the super flag.
  const Case cases[] = {
      {XKB_KEY_a, kControlMask, "a", false, true, false, false},
      {XKB_KEY_A, kControlMask | kShiftMask, "A", true, true, false, false},
      {XKB_KEY_a, kMod1Mask, "a", false, false, true, false},
      {XKB_KEY_a, kMod4Mask, "a", false, false, false, true},
      {XKB_KEY_a, kSuperMask, "a", false, false, false, true},
      // Lock, Mod2 (Num Lock) and Mod5 are ignored.
      {XKB_KEY_a, kLockMask | (1u << 4) | (1u << 7), "a", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    const auto result = press(c.keysym, 38, c.state);
    EXPECT_EQ(result.text, c.text);
    EXPECT_EQ(result.key, c.text);
    EXPECT_EQ(result.shift, c.shift);
    EXPECT_EQ(result.control, c.control);
    EXPECT_EQ(result.alt, c.alt);
    EXPECT_EQ(result.super, c.super);
    EXPECT_FALSE(result.insert_passed_text);
  }
}

TEST(KeyTranslation, VirtualKeysFromKeyCodes) {
  struct Case {
    std::uint32_t keycode;
    std::optional<std::uint16_t> virtual_key;
  };
  // The digit row maps 10 to 18 onto 49 to 57, the codes of "1" to "9", while 19 is the "0" key
  // and gives 48. The keypad digits are out of sequence because its rows run from 7 down: 79 gives
  // 103, 83 gives 100, 87 gives 97 and 90 gives 96. The rows with nullopt include the edges: 9 and
  // 20 beside the digit row, 78 and 92 beside the keypad block, 105 and 107 beside the lone 106.
  const Case cases[] = {
      {10, 49},
      {11, 50},
      {12, 51},
      {13, 52},
      {14, 53},
      {15, 54},
      {16, 55},
      {17, 56},
      {18, 57},
      {19, 48},
      {47, 186},
      {63, 106},
      {82, 109},
      {86, 107},
      {90, 96},
      {87, 97},
      {88, 98},
      {89, 99},
      {83, 100},
      {84, 101},
      {85, 102},
      {79, 103},
      {80, 104},
      {81, 105},
      {91, 110},
      {106, 111},
      {0, std::nullopt},
      {9, std::nullopt},
      {20, std::nullopt},
      {38, std::nullopt},
      {78, std::nullopt},
      {92, std::nullopt},
      {105, std::nullopt},
      {107, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keycode);
    // The keysym stays at "a" in each row, so the virtual key can come from nothing but the
    // keycode.
    EXPECT_EQ(press(XKB_KEY_a, c.keycode).virtual_key, c.virtual_key);
  }
}

TEST(KeyTranslation, NonCharacterEdgeAndNavigation) {
  struct Case {
    std::uint32_t keysym;
    bool non_character;
    std::optional<CaretEdge> edge;
    std::optional<CandidateNavigation> navigation;
  };
  // Being a non-character key is not the same as having no text. Delete is one although its text
  // is 0x7F, while Return, Escape and BackSpace are not, and the media key 0x1008FF01 is not one
  // although it has no text. No row sets both a caret edge and a navigation key: Home and End move
  // the caret, arrows and page keys move through candidates.
  const Case cases[] = {
      {XKB_KEY_Pause, true, {}, {}},
      {XKB_KEY_Sys_Req, true, {}, {}},
      {XKB_KEY_Home, true, CaretEdge::Start, {}},
      {XKB_KEY_End, true, CaretEdge::End, {}},
      {XKB_KEY_KP_Home, true, CaretEdge::Start, {}},
      {XKB_KEY_KP_End, true, CaretEdge::End, {}},
      {XKB_KEY_Left, true, {}, CandidateNavigation::Left},
      {XKB_KEY_Right, true, {}, CandidateNavigation::Right},
      {XKB_KEY_Up, true, {}, CandidateNavigation::Up},
      {XKB_KEY_Down, true, {}, CandidateNavigation::Down},
      {XKB_KEY_Prior, true, {}, CandidateNavigation::PageUp},
      {XKB_KEY_Next, true, {}, CandidateNavigation::PageDown},
      {XKB_KEY_Begin, true, {}, {}},
      {XKB_KEY_Print, true, {}, {}},
      {XKB_KEY_Insert, true, {}, {}},
      {XKB_KEY_Menu, true, {}, {}},
      {XKB_KEY_Break, true, {}, {}},
      {XKB_KEY_KP_Begin, false, {}, {}},  // just past KP_End
      {XKB_KEY_KP_Insert, true, {}, {}},
      {XKB_KEY_KP_Delete, true, {}, {}},
      {XKB_KEY_Delete, true, {}, {}},
      {XKB_KEY_F1, true, {}, {}},
      {XKB_KEY_F35, true, {}, {}},
      {XKB_KEY_Return, false, {}, {}},
      {XKB_KEY_Escape, false, {}, {}},
      {XKB_KEY_BackSpace, false, {}, {}},
      {XKB_KEY_KP_5, false, {}, {}},
      {XKB_KEY_a, false, {}, {}},
      {0x1008FF01, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keysym);
    const auto result = press(c.keysym);
    EXPECT_EQ(result.non_character_key, c.non_character);
    EXPECT_EQ(result.caret_edge, c.edge);
    EXPECT_EQ(result.navigation_key, c.navigation);
  }
}

}  // namespace
}  // namespace hoana::linux_platform::key_translation
