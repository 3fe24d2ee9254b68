// The rows of the General, Appearance and Dictionary sources pages as tables: each row's key,
// title, items with their stored values and default, and how a document reads into a row.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "desktop/core/settings/provider.h"
#include "desktop/core/settings/setting_keys.h"
#include "desktop/core/strings/generated.h"

namespace hoana::linux_settings::pages {

using desktop_core::settings::SettingsEdit;
using desktop_core::settings::document::BoolKey;
using desktop_core::settings::document::SettingsDocument;
using desktop_core::strings::DisplayLanguage;
using desktop_core::strings::generated::StringKey;

// How a combo row's key is read and written.
enum class ChoiceKind {
  String,           // a JSON string; anything else reads as the default item
  Boolean,          // a JSON boolean, items "true" and "false"
  InputMode,        // read as the desktop core reads the input mode, written by switching it
  DisplayLanguage,  // read as the desktop core reads it, item texts named in each language
};

struct ChoiceItem {
  // The item's text key; none for a display-language item, which names itself.
  std::optional<StringKey> text;
  std::string_view value;
};

struct ChoiceRow {
  StringKey title;
  std::string_view key;
  ChoiceKind kind;
  std::span<const ChoiceItem> items;
  std::size_t default_index;
};

struct SwitchRow {
  StringKey title;
  BoolKey key;
};

using PageRow = std::variant<ChoiceRow, SwitchRow>;

std::vector<std::string> item_texts(const ChoiceRow& row, DisplayLanguage language);
// The item that shows the document's value; the default item for a value no item holds.
std::size_t selected_index(const ChoiceRow& row, const SettingsDocument& document);
// The edit that stores item `index`; none for an index past the items (nothing selected).
std::optional<SettingsEdit> choice_edit(const ChoiceRow& row, std::size_t index);

bool switch_value(const SwitchRow& row, const SettingsDocument& document);
SettingsEdit switch_edit(const SwitchRow& row, bool active);

// General: group 1 in order. Output Script is row `kOutputScriptRow`.
std::span<const PageRow> general_rows();
inline constexpr std::size_t kOutputScriptRow = 4;
// Output Script is greyed out while the candidates show romanisation only.
bool output_script_sensitive(const SettingsDocument& document);

// Appearance: its one group.
std::span<const ChoiceRow> appearance_rows();

// Dictionary sources. Group 1 holds `moe_row`, then the indented MOE sub-rows, then
// `moe_group_tail`; groups 2 and 3 follow.
struct SwitchGroup {
  StringKey title;
  std::span<const SwitchRow> rows;
};
SwitchRow moe_row();
std::span<const SwitchRow> moe_sub_rows();
std::span<const SwitchRow> moe_group_tail();
std::span<const SwitchGroup> other_source_groups();
// The sub-rows can be changed only while the MOE dictionary is on.
bool moe_sub_rows_sensitive(const SettingsDocument& document);

// The data page switch that is shown also without user data.
SwitchRow custom_dictionary_row();

}  // namespace hoana::linux_settings::pages
