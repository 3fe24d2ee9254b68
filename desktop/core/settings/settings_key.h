// A settings key typed by its value: the name of its entry and the value read when the entry is
// missing or holds another JSON type.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace hoana::desktop_core::settings::document {

template <typename T>
struct SettingsKey {
  std::string_view name;
  T default_value;
};

using BoolKey = SettingsKey<bool>;
using I64Key = SettingsKey<std::int64_t>;
using TextKey = SettingsKey<std::string_view>;
using TextListKey = SettingsKey<std::span<const std::string_view>>;

}  // namespace hoana::desktop_core::settings::document
