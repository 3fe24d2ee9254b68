// A runtime over temp user directories and the build tree's shipped dictionaries, with helpers
// that press X keys on one context and read the settings file back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "desktop/core/settings/document.h"
#include "linux/core/runtime.h"
#include "linux/core/session.h"
#include "linux/core/tests/temp_root.h"
#include "linux/platform/raw_key.h"

namespace hoana::linux_core::testing {

namespace key_translation = linux_platform::key_translation;

inline constexpr std::uint32_t kCtrlAlt =
    key_translation::kControlMask | key_translation::kMod1Mask;
inline constexpr std::uint32_t kReturn = 0xFF0D;
inline constexpr std::uint32_t kEscape = 0xFF1B;
inline constexpr std::uint32_t kDown = 0xFF54;

class SessionTest : public TempRootTest {
 protected:
  // The settings file around the given values.
  static std::string file_text(const std::string& values) {
    return "{\"revision\": 1, \"values\": " + (values.empty() ? std::string("{}") : values) + "}";
  }

  // `settings` is written as the settings file first; `with_store` false gives a runtime
  // without user directories.
  void start(const std::string& settings_json = "{\"displayLanguage\": \"en\"}",
             bool with_store = true) {
    std::optional<linux_platform::paths::UserDirectories> user;
    if (with_store) {
      user = linux_platform::paths::UserDirectories{root_ / "config", root_ / "data"};
      std::filesystem::create_directories(user->config);
      std::ofstream(user->config / "settings.json") << file_text(settings_json);
    }
    runtime_ = runtime::Runtime::from_directories(
        user, std::filesystem::path(SOWLAN_BINARY_DIR) / "dictionaries");
  }

  // Rewrites the settings file the way the settings program does, outside this runtime.
  void write_settings(const std::string& json) {
    std::ofstream(root_ / "config" / "settings.json", std::ios::trunc) << file_text(json);
    // The provider reloads on a changed modification time; make sure it differs.
    const auto path = root_ / "config" / "settings.json";
    std::filesystem::last_write_time(
        path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
  }

  desktop_core::settings::document::SettingsDocument stored() {
    std::ifstream in(root_ / "config" / "settings.json");
    std::stringstream text;
    text << in.rdbuf();
    return desktop_core::settings::document::SettingsDocument::from_json(text.str()).value();
  }

  executor::KeyReply press(std::uint32_t keysym, std::uint32_t state = 0,
                           std::uint32_t keycode = 0) {
    return session::process_raw_key(*runtime_, token_, state_, {keysym, keycode, state});
  }
  executor::KeyReply release(std::uint32_t keysym, std::uint32_t state = 0) {
    return press(keysym, state | key_translation::kReleaseMask);
  }
  // Presses and releases each character; the last press's reply.
  executor::KeyReply type(std::string_view letters) {
    executor::KeyReply last;
    for (char c : letters) {
      last = press(static_cast<unsigned char>(c));
      release(static_cast<unsigned char>(c));
    }
    return last;
  }

  std::shared_ptr<runtime::Runtime> runtime_;
  session::EngineState state_;
  runtime::ContextToken token_{1};
};

template <typename T>
const T* find_emit(const std::vector<executor::Emit>& emits) {
  for (const auto& emit : emits) {
    if (const auto* found = std::get_if<T>(&emit)) return found;
  }
  return nullptr;
}

template <typename T>
std::size_t count_emits(const std::vector<executor::Emit>& emits) {
  std::size_t n = 0;
  for (const auto& emit : emits) n += std::holds_alternative<T>(emit) ? 1 : 0;
  return n;
}

}  // namespace hoana::linux_core::testing
