/*
 * Keeps settings as JSON values by name, with typed getters that fall back to the key's default
 * and setters that all end in `set_raw`. Each `set_raw`, and each `remove` that finds its entry,
 * asks for one step of the revision. `apply` relies on this: it compares the revision before and
 * after an edit to tell whether anything was written, so new mutators must call `bump_revision`
 * too.
 */
#include "desktop/core/settings/document.h"

#include <algorithm>
#include <limits>

#include "desktop/core/settings/setting_keys.h"

namespace hoana::desktop_core::settings::document {

using nlohmann::json;

std::string RevisionOverflow::describe() const {
  return "the revision is at its largest value, " + std::to_string(kLastRevision) +
         ", and cannot count this change";
}

void SettingsDocument::bump_revision() {
  if (revision_ != kLastRevision) ++revision_;
}

std::expected<bool, RevisionOverflow> SettingsDocument::apply(
    const std::function<void(SettingsDocument&)>& edit) {
  const std::uint64_t before = revision_;
  // Below the last value any counted write shows as a difference. An edit with two setters takes 7
  // to 9 and returns true; one step below the last value it stops at the last and still returns
  // true.
  if (before != kLastRevision) {
    edit(*this);
    return revision_ != before;
  }
  // The whole map is copied only in this case, because the revision can no longer show a change.
  Values kept = values_;
  edit(*this);
  if (values_ == kept) return false;
  // Undoes the edit before refusing it, so the caller never keeps values that the revision does
  // not cover.
  values_ = std::move(kept);
  return std::unexpected(RevisionOverflow{});
}

bool SettingsDocument::contains(std::string_view name) const { return values_.contains(name); }

// The pointer leads into the map: it lasts until the entry is removed, and a later `set_raw` on
// the same name changes what it points to.
const json* SettingsDocument::raw(std::string_view name) const {
  const auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

// The view borrows the stored string, so copy it before changing or removing that entry.
std::optional<std::string_view> SettingsDocument::raw_string(std::string_view name) const {
  const json* value = raw(name);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return std::string_view(value->get_ref<const std::string&>());
}

void SettingsDocument::set_raw(std::string_view name, json value) {
  const auto it = values_.find(name);
  // A key string is built only for a new entry; an existing one is assigned in place.
  if (it == values_.end()) {
    values_.emplace(std::string(name), std::move(value));
  } else {
    it->second = std::move(value);
  }
  bump_revision();
}

void SettingsDocument::set_raw_string(std::string_view name, std::string_view text) {
  set_raw(name, json(std::string(text)));
}

void SettingsDocument::remove(std::string_view name) {
  const auto it = values_.find(name);
  // Removing an absent name leaves the revision alone, so `apply` does not report a change for it.
  if (it == values_.end()) return;
  values_.erase(it);
  bump_revision();
}

bool SettingsDocument::boolean(const BoolKey& key) const {
  const json* value = raw(key.name);
  return value != nullptr && value->is_boolean() ? value->get<bool>() : key.default_value;
}

std::int64_t SettingsDocument::i64(const I64Key& key) const {
  const json* value = raw(key.name);
  if (value == nullptr) return key.default_value;
  // Must come before the `is_number_integer` test, which also accepts unsigned numbers.
  // 9223372036854775808, one above the int64 maximum, gives the default here instead of turning
  // negative.
  if (value->is_number_unsigned()) {
    const auto number = value->get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(number);
    }
    return key.default_value;
  }
  if (value->is_number_integer()) return value->get<std::int64_t>();
  return key.default_value;
}

std::string SettingsDocument::string(const TextKey& key) const {
  return std::string(raw_string(key.name).value_or(key.default_value));
}

std::vector<std::string> SettingsDocument::string_list(const TextListKey& key) const {
  const json* value = raw(key.name);
  if (value != nullptr && value->is_array()) {
    std::vector<std::string> texts;
    texts.reserve(value->size());
    for (const json& element : *value) {
      // One element that is not a string discards the whole list: ["a", 1] is cleared, its size 0
      // differs from 2, and the default is returned.
      if (!element.is_string()) {
        texts.clear();
        break;
      }
      texts.push_back(element.get<std::string>());
    }
    // A stored empty array passes this test (0 equals 0), so an emptied list stays empty and does
    // not return to the default.
    if (texts.size() == value->size()) return texts;
  }
  return {key.default_value.begin(), key.default_value.end()};
}

void SettingsDocument::set_bool(const BoolKey& key, bool value) { set_raw(key.name, json(value)); }

void SettingsDocument::set_i64(const I64Key& key, std::int64_t value) {
  set_raw(key.name, json(value));
}

void SettingsDocument::set_string(const TextKey& key, std::string_view value) {
  set_raw_string(key.name, value);
}

void SettingsDocument::set_string_list(const TextListKey& key,
                                       const std::vector<std::string>& value) {
  set_raw(key.name, json(value));
}

}  // namespace hoana::desktop_core::settings::document
