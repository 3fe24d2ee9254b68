// The readers' settings provider: compares the file's fingerprint on every look and reloads
// after a change. There is no change notification between processes; this is it.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "desktop/core/runtime/poisonable_mutex.h"
#include "desktop/core/settings/provider.h"
#include "desktop/storage/fingerprint.h"
#include "desktop/storage/settings_file_store.h"

namespace hoana::desktop_storage::settings_file {

class LiveSettings final : public desktop_core::settings::SettingsProvider {
 public:
  // Loads once; a file that cannot be loaded gives the default document, never an error.
  explicit LiveSettings(SettingsFileStore store);

  std::shared_ptr<const SettingsDocument> current() override { return refresh_if_changed(); }
  // The snapshot in force; a failed reload keeps the previous one and tries again next time.
  std::shared_ptr<const SettingsDocument> refresh_if_changed();

  const SettingsFileStore& store() const { return store_; }
  // Why the last load failed; none once a load succeeded, also one that found the document
  // held already (a broken file removed, say).
  std::optional<SettingsFileError> load_failure();
  // An exception left a refresh while the lock was held. The state is still used: every
  // change to it is made only after the work that can fail.
  bool poisoned() const { return state_.poisoned(); }

 private:
  struct State {
    std::optional<Fingerprint> fingerprint;
    std::shared_ptr<const SettingsDocument> current;
    std::optional<SettingsFileError> failure;
  };

  SettingsFileStore store_;
  desktop_core::runtime::PoisonableMutex<State> state_;
};

}  // namespace hoana::desktop_storage::settings_file
