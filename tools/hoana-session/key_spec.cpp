#include "tools/hoana-session/key_spec.h"

#include <xkbcommon/xkbcommon.h>

#include <charconv>
#include <limits>

namespace hoana::session_tool::key_spec {
namespace {

namespace kt = linux_platform::key_translation;

std::expected<std::uint32_t, KeySpecError> keysym_of(std::string_view name) {
  if (name.empty()) return std::unexpected(KeySpecError(KeySpecError::Kind::Empty, ""));
  if (name.starts_with("0x") || name.starts_with("0X")) {
    const std::string_view digits = name.substr(2);
    std::uint32_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
      return std::unexpected(KeySpecError(KeySpecError::Kind::UnknownKeysym, std::string(name)));
    }
    return value;
  }
  const std::string owned(name);
  const xkb_keysym_t keysym = xkb_keysym_from_name(owned.c_str(), XKB_KEYSYM_NO_FLAGS);
  // NoSymbol is also the answer for an unknown name; only its own name may give it.
  if (keysym == XKB_KEY_NoSymbol && name != "NoSymbol") {
    return std::unexpected(KeySpecError(KeySpecError::Kind::UnknownKeysym, owned));
  }
  return keysym;
}

// The key code a US keyboard sends for the keys whose code the session reads (the digit row,
// the keypad digits, the semicolon key); a front end always sends one, so a KEY without "@"
// gets it too. Zero for every other keysym.
std::uint32_t default_keycode(std::uint32_t keysym) {
  if (keysym >= XKB_KEY_1 && keysym <= XKB_KEY_9) return 10 + (keysym - XKB_KEY_1);
  if (keysym >= XKB_KEY_KP_1 && keysym <= XKB_KEY_KP_9) {
    // The keypad's rows run 7 8 9 / 4 5 6 / 1 2 3 from key code 79.
    constexpr std::uint32_t kRowStart[] = {87, 83, 79};
    const std::uint32_t digit = keysym - XKB_KEY_KP_1;
    return kRowStart[digit / 3] + digit % 3;
  }
  switch (keysym) {
    case XKB_KEY_0:
      return 19;
    case XKB_KEY_KP_0:
      return 90;
    case XKB_KEY_semicolon:
    case XKB_KEY_colon:
      return 47;
    default:
      return 0;
  }
}

std::expected<std::uint32_t, KeySpecError> modifier_of(std::string_view name) {
  if (name == "Shift") return kt::kShiftMask;
  if (name == "Control") return kt::kControlMask;
  if (name == "Alt") return kt::kMod1Mask;
  if (name == "Super") return kt::kSuperMask;
  return std::unexpected(KeySpecError(KeySpecError::Kind::UnknownModifier, std::string(name)));
}

}  // namespace

std::string KeySpecError::describe() const {
  switch (kind_) {
    case Kind::Empty:
      return "empty key";
    case Kind::UnknownModifier:
      return "unknown modifier " + part_;
    case Kind::UnknownKeysym:
      return "unknown keysym " + part_;
    case Kind::BadKeycode:
      return "bad key code " + part_;
  }
  return "bad key";
}

std::expected<kt::RawKey, KeySpecError> parse(std::string_view spec) {
  kt::RawKey key;
  if (spec.ends_with("/release")) {
    key.state |= kt::kReleaseMask;
    spec.remove_suffix(std::string_view("/release").size());
  }
  // The keysym "at" is spelled out, so an "@" always starts the key code.
  const auto at = spec.rfind('@');
  const bool has_keycode = at != std::string_view::npos;
  if (has_keycode) {
    const std::string_view digits = spec.substr(at + 1);
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), key.keycode);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
      return std::unexpected(KeySpecError(KeySpecError::Kind::BadKeycode, std::string(digits)));
    }
    spec = spec.substr(0, at);
  }
  // The keysym "plus" is spelled out too, so every "+" ends a modifier.
  std::size_t start = 0;
  for (auto plus = spec.find('+'); plus != std::string_view::npos; plus = spec.find('+', start)) {
    const auto modifier = modifier_of(spec.substr(start, plus - start));
    if (!modifier) return std::unexpected(modifier.error());
    key.state |= *modifier;
    start = plus + 1;
  }
  const auto keysym = keysym_of(spec.substr(start));
  if (!keysym) return std::unexpected(keysym.error());
  key.keysym = *keysym;
  if (!has_keycode) key.keycode = default_keycode(*keysym);
  return key;
}

}  // namespace hoana::session_tool::key_spec
