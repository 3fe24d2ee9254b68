// The settings document: a revision and the settings as JSON values under camel-case keys, in
// byte order of the keys. A plain value; sharing and locking are the file store's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "desktop/core/platform.h"
#include "desktop/core/settings/choices.h"
#include "desktop/core/settings/settings_key.h"
#include "desktop/core/strings/display_language.h"

namespace hoana::engine {
class DictionarySourceToggles;
}

namespace hoana::desktop_core::settings::engine_settings {
struct EngineSettings;
enum class InputModeSwitch : std::uint8_t;
enum class KeyReadingLayout : std::uint8_t;
}  // namespace hoana::desktop_core::settings::engine_settings

namespace hoana::desktop_core::settings::document {

// std::less<> so that lookups by string_view build no key string.
using Values = std::map<std::string, nlohmann::json, std::less<>>;

// A file that is not a settings document: the reader's message, which ends with the place.
struct JsonError {
  std::string message;
  std::size_t line = 0;
  std::size_t column = 0;

  const std::string& describe() const { return message; }
};

// The revision stops here: every later edit leaves it as it is.
inline constexpr std::uint64_t kLastRevision = std::numeric_limits<std::uint64_t>::max();

// An edit at the last revision that changed a value: the revision cannot count it.
struct RevisionOverflow {
  std::string describe() const;
};

class SettingsDocument {
 public:
  SettingsDocument() = default;
  SettingsDocument(std::uint64_t revision, Values values)
      : revision_(revision), values_(std::move(values)) {}

  // The file's text (document_json.cpp). `to_json` cannot fail: text that is not UTF-8 is
  // written with U+FFFD in place of the bad bytes.
  static std::expected<SettingsDocument, JsonError> from_json(std::string_view text);
  std::string to_json() const;

  std::uint64_t revision() const { return revision_; }
  const Values& values() const { return values_; }
  bool operator==(const SettingsDocument&) const = default;

  // Runs `edit`; true when it moved the revision, so that the document is to be saved. At the
  // last revision the values tell a change apart instead, and an edit that changes them is
  // refused rather than dropped unseen: the document keeps its values.
  std::expected<bool, RevisionOverflow> apply(const std::function<void(SettingsDocument&)>& edit);

  // Raw access by key name.
  bool contains(std::string_view name) const;
  const nlohmann::json* raw(std::string_view name) const;
  std::optional<std::string_view> raw_string(std::string_view name) const;
  void set_raw(std::string_view name, nlohmann::json value);
  void set_raw_string(std::string_view name, std::string_view text);
  void remove(std::string_view name);

  // Typed access: a missing entry or one of another JSON type reads as the key's default.
  bool boolean(const BoolKey& key) const;
  std::int64_t i64(const I64Key& key) const;
  std::string string(const TextKey& key) const;
  std::vector<std::string> string_list(const TextListKey& key) const;
  template <typename T>
  requires choices::SettingChoice<T> T choice(const SettingsKey<T>& key)
  const {
    const std::optional<std::string_view> text = raw_string(key.name);
    if (!text) return key.default_value;
    return choices::from_raw<T>(*text).value_or(key.default_value);
  }
  void set_bool(const BoolKey& key, bool value);
  void set_i64(const I64Key& key, std::int64_t value);
  void set_string(const TextKey& key, std::string_view value);
  void set_string_list(const TextListKey& key, const std::vector<std::string>& value);

  // At most nine distinct non-empty symbols, most recent first.
  std::vector<std::string> recent_symbols() const;
  void note_recent_symbol(std::string_view symbol);

  // Each removes a fixed list of keys (document_resets.cpp).
  void reset_general();
  void reset_appearance();
  void reset_dictionary_sources();
  void reset_composing_shortcuts();
  void reset_global_shortcuts();

  // What the engine and the menus derive from the document (engine_settings.cpp).
  engine_settings::EngineSettings engine_settings() const;
  ::hoana::engine::DictionarySourceToggles dictionary_sources() const;
  choices::InputMode switch_input_mode(engine_settings::InputModeSwitch request);
  strings::DisplayLanguage display_language() const;
  strings::DisplayLanguage effective_display_language(std::string_view locale) const;
  engine_settings::KeyReadingLayout key_reading_layout() const;
  bool is_tps_keyboard_wanted() const;

 private:
  // Every setter counts, also one that stores the value already there; the count saturates.
  void bump_revision();

  std::uint64_t revision_ = 0;
  Values values_;
};

}  // namespace hoana::desktop_core::settings::document
