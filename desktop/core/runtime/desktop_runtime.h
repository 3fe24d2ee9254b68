// The process state every key, menu and status call of a front end goes through: the settings
// provider and store, the directories, the locale, the one composing coordinator, and the work
// deferred until the first key reaches composition.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/core/composing/coordinator.h"
#include "desktop/core/platform.h"
#include "desktop/core/runtime/poisonable_mutex.h"
#include "desktop/core/settings/provider.h"
#include "desktop/core/strings/display_language.h"
#include "desktop/core/strings/string_resolver.h"

namespace hoana::desktop_core::runtime {

inline constexpr std::string_view kTarget = "hoana_desktop_core::runtime";

using CoordinatorMutex = PoisonableMutex<composing::coordinator::ComposingSessionCoordinator>;
using CoordinatorGuard = CoordinatorMutex::Guard;

struct LexiconReport {
  std::uint64_t records = 0;
  std::uint64_t prefix_entries = 0;
  bool operator==(const LexiconReport&) const = default;
};

// What the first key found; never recomputed in the life of the process.
struct FirstKeySetup {
  // Absent without a dictionaries directory, when its files were not found, or when the
  // install gave no report.
  std::optional<LexiconReport> lexicon;
};

class DesktopRuntime {
 public:
  struct Parts {
    // Absent: no learning, no user data is opened.
    std::optional<std::filesystem::path> data_directory;
    std::shared_ptr<settings::SettingsProvider> settings;
    // Called once, on the first key.
    std::function<std::optional<std::filesystem::path>()> dictionaries_directory;
    // The system locale tag, read whenever the display language is resolved.
    std::function<std::string()> locale;
    // Absent without a configuration directory.
    std::unique_ptr<settings::SettingsStore> settings_store;
    std::uint32_t dictionary_version = 0;
    DesktopPlatform platform = DesktopPlatform::Linux;
  };

  explicit DesktopRuntime(Parts parts);
  DesktopRuntime(const DesktopRuntime&) = delete;
  DesktopRuntime& operator=(const DesktopRuntime&) = delete;

  // Builds the coordinator on first use.
  CoordinatorMutex& coordinator();
  // Waits as long as needed; a poisoned coordinator is used as if it were healthy.
  CoordinatorGuard lock_coordinator();
  // None when the coordinator is not built, is held at this moment, or is poisoned. Never
  // builds it and never waits.
  std::optional<CoordinatorGuard> try_coordinator();
  CoordinatorMutex* coordinator_if_built();

  // Runs the first-key setup once per process; later and concurrent calls get its result.
  const FirstKeySetup& prepare_for_first_key();

  strings::DisplayLanguage display_language() const;
  strings::StringResolver strings() const;

  // One locked edit of the settings file; a failure is recorded and the caller goes on with
  // whatever the provider then reads. `what` names the edit in the records only.
  void update_settings(std::string_view what, const settings::SettingsEdit& edit);
  // The first key's edit: the shortcut reconciliation across both registries.
  static void reconcile_shortcuts(settings::document::SettingsDocument& document,
                                  DesktopPlatform platform);

  const std::shared_ptr<settings::SettingsProvider>& settings() const { return settings_; }
  const std::optional<std::filesystem::path>& data_directory() const { return data_directory_; }
  DesktopPlatform platform() const { return platform_; }

 private:
  FirstKeySetup run_first_key_setup();

  std::optional<std::filesystem::path> data_directory_;
  std::shared_ptr<settings::SettingsProvider> settings_;
  std::function<std::optional<std::filesystem::path>()> dictionaries_directory_;
  std::function<std::string()> locale_;
  std::unique_ptr<settings::SettingsStore> settings_store_;
  std::uint32_t dictionary_version_;
  DesktopPlatform platform_;

  std::once_flag first_key_once_;
  std::optional<FirstKeySetup> first_key_;
  std::once_flag coordinator_once_;
  std::unique_ptr<CoordinatorMutex> coordinator_;
  // Set once the coordinator is built, so the non-building queries never take the once flag.
  std::atomic<CoordinatorMutex*> built_coordinator_{nullptr};
};

}  // namespace hoana::desktop_core::runtime
