// The four modifier flags of a key press or a chord.
#pragma once

namespace hoana::desktop_core::keys {

struct Modifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool super = false;

  bool operator==(const Modifiers&) const = default;

  bool none() const { return !shift && !control && !alt && !super; }
  // Control, Alt or Super: the modifiers that turn a typing key into a command.
  bool command() const { return control || alt || super; }
  bool exactly_shift() const { return shift && !command(); }
};

}  // namespace hoana::desktop_core::keys
