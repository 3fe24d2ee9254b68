/*
 * Turns a raw key event into the snapshot that the shared key handling works on. A release or a
 * bare modifier or lock key ends in snapshot with no result. For other keys the text, caret edge,
 * navigation and non-character flag come from the keysym, so they follow the layout, while the
 * virtual key comes from the hardware keycode and stays the same whatever the layout or Shift
 * does. The modifier flags come from the state bits. The functions share no state, and their
 * answers are independent: one key can have both a text and the non-character flag.
 */
#include "linux/platform/key_translation.h"

#include <xkbcommon/xkbcommon.h>

#include "engine/phonetics/unicode.h"

namespace hoana::linux_platform::key_translation {
namespace {

using desktop_core::keys::key_event::KeyEventSnapshot;
using desktop_core::keys::navigation::CandidateNavigation;
using desktop_core::keys::navigation::CaretEdge;

}  // namespace

// The range from Shift_L to Hyper_R is contiguous in the keysym table and includes Caps Lock and
// both sides of Control, Meta, Alt and Super. The keys named one by one lie outside it.
bool is_modifier_or_lock(std::uint32_t keysym) {
  return (keysym >= XKB_KEY_Shift_L && keysym <= XKB_KEY_Hyper_R) ||
         keysym == XKB_KEY_ISO_Level3_Shift || keysym == XKB_KEY_ISO_Level5_Shift ||
         keysym == XKB_KEY_Mode_switch || keysym == XKB_KEY_Num_Lock ||
         keysym == XKB_KEY_Scroll_Lock;
}

// Zero is refused because xkbcommon returns it for a keysym that has no character. Surrogates have
// no valid UTF-8 form.
bool is_scalar_value(std::uint32_t code_point) {
  return code_point != 0 && code_point <= 0x10FFFF &&
         !(code_point >= 0xD800 && code_point <= 0xDFFF);
}

// The control keys type their control character; everything else what the keysym table gives.
std::optional<std::string> text_of(std::uint32_t keysym) {
  switch (keysym) {
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
      return std::string(1, '\x0D');
    case XKB_KEY_Tab:
    // Shift with Tab usually arrives as this separate keysym, so both give a tab and the shift
    // flag tells them apart.
    case XKB_KEY_ISO_Left_Tab:
      return std::string(1, '\x09');
    case XKB_KEY_Escape:
      return std::string(1, '\x1B');
    case XKB_KEY_BackSpace:
      return std::string(1, '\x08');
    case XKB_KEY_Delete:
    case XKB_KEY_KP_Delete:
      return std::string(1, '\x7F');
    default:
      break;
  }
  // The table hands out lone surrogates for some directly encoded keysyms; those are not text.
  const std::uint32_t code_point = xkb_keysym_to_utf32(keysym);
  if (!is_scalar_value(code_point)) return std::nullopt;
  std::string text;
  phonetics::unicode::append_utf8(text, static_cast<char32_t>(code_point));
  return text;
}

// Win32 virtual-key codes for the digit row, the semicolon key and the keypad.
std::optional<std::uint16_t> virtual_key_of(std::uint32_t keycode) {
  // Keycode 10 gives 49, the code of "1", and 18 gives 57, that of "9". The zero key sits after 9
  // in the row but its code, 48, comes before 1, so it has its own case below.
  if (keycode >= 10 && keycode <= 18) return static_cast<std::uint16_t>(49 + keycode - 10);
  // The keypad's rows run the other way from its keycodes: 87 to 89 are 1 to 3, 83 to 85 are 4 to
  // 6, and 79 to 81 are 7 to 9. The gaps at 82 and 86 are the minus and plus keys.
  if (keycode >= 87 && keycode <= 89) return static_cast<std::uint16_t>(97 + keycode - 87);
  if (keycode >= 83 && keycode <= 85) return static_cast<std::uint16_t>(100 + keycode - 83);
  if (keycode >= 79 && keycode <= 81) return static_cast<std::uint16_t>(103 + keycode - 79);
  switch (keycode) {
    case 19:
      return 48;
    case 47:
      return 186;
    case 63:
      return 106;
    case 82:
      return 109;
    case 86:
      return 107;
    case 90:
      return 96;
    case 91:
      return 110;
    case 106:
      return 111;
    default:
      return std::nullopt;
  }
}

namespace {

// Home to Begin is one run of keysyms that also holds the arrows, the page keys and End. Delete is
// listed although text_of gives it a control character, whereas Return, Tab, Escape and BackSpace
// are not.
bool is_non_character(std::uint32_t keysym) {
  return keysym == XKB_KEY_Pause || keysym == XKB_KEY_Sys_Req ||
         (keysym >= XKB_KEY_Home && keysym <= XKB_KEY_Begin) || keysym == XKB_KEY_Print ||
         keysym == XKB_KEY_Insert || keysym == XKB_KEY_Menu || keysym == XKB_KEY_Break ||
         (keysym >= XKB_KEY_KP_Home && keysym <= XKB_KEY_KP_End) || keysym == XKB_KEY_KP_Insert ||
         keysym == XKB_KEY_KP_Delete || keysym == XKB_KEY_Delete ||
         (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F35);
}

// Home and End are handled here and not in navigation_of, so a key never has both a caret edge and
// a navigation direction.
std::optional<CaretEdge> caret_edge_of(std::uint32_t keysym) {
  switch (keysym) {
    case XKB_KEY_Home:
    case XKB_KEY_KP_Home:
      return CaretEdge::Start;
    case XKB_KEY_End:
    case XKB_KEY_KP_End:
      return CaretEdge::End;
    default:
      return std::nullopt;
  }
}

// With Num Lock on, the keypad sends digit keysyms in place of these, so the same keys then type
// and do not navigate.
std::optional<CandidateNavigation> navigation_of(std::uint32_t keysym) {
  switch (keysym) {
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left:
      return CandidateNavigation::Left;
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right:
      return CandidateNavigation::Right;
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up:
      return CandidateNavigation::Up;
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down:
      return CandidateNavigation::Down;
    case XKB_KEY_Prior:
    case XKB_KEY_KP_Prior:
      return CandidateNavigation::PageUp;
    case XKB_KEY_Next:
    case XKB_KEY_KP_Next:
      return CandidateNavigation::PageDown;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<KeyEventSnapshot> snapshot(const RawKey& key) {
  if (is_release(key) || is_modifier_or_lock(key.keysym)) return std::nullopt;
  KeyEventSnapshot result;
  result.text = text_of(key.keysym);
  // Copied from the text just set, so the two are equal and both are empty for a key without a
  // character.
  result.key = result.text;
  result.virtual_key = virtual_key_of(key.keycode);
  result.shift = (key.state & kShiftMask) != 0;
  result.control = (key.state & kControlMask) != 0;
  result.alt = (key.state & kMod1Mask) != 0;
  // Either bit is enough, since the Super key may be reported as Mod4, as Super or as both.
  result.super = (key.state & (kMod4Mask | kSuperMask)) != 0;
  result.non_character_key = is_non_character(key.keysym);
  result.caret_edge = caret_edge_of(key.keysym);
  result.navigation_key = navigation_of(key.keysym);
  result.insert_passed_text = false;
  return result;
}

}  // namespace hoana::linux_platform::key_translation
