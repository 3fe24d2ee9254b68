// The only writer of "settings.json": loads it, saves it through a temporary file and a
// rename, and applies edits under the lock file so that processes do not overwrite each other.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>

#include "desktop/core/settings/document.h"
#include "desktop/core/settings/provider.h"
#include "desktop/storage/settings_file_error.h"
#include "desktop/storage/store_clock.h"
#include "desktop/storage/update_lock.h"

namespace hoana::desktop_storage::settings_file {

using desktop_core::settings::SettingsEdit;
using desktop_core::settings::document::SettingsDocument;

class SettingsFileStore final : public desktop_core::settings::SettingsStore {
 public:
  // The file "settings.json" in the directory; touches no file.
  explicit SettingsFileStore(const std::filesystem::path& configuration_directory,
                             StoreClock clock = {});

  const std::filesystem::path& path() const { return path_; }
  // "settings.json.lock" beside the file.
  std::filesystem::path lock_path() const;
  // "settings.json.<pid>.<sequence>.tmp" beside the file.
  std::filesystem::path temporary_path(std::uint64_t sequence) const;

  // A missing file is the default document; anything unreadable is an error, never defaults.
  std::expected<SettingsDocument, SettingsFileError> load() const;
  // Writes the whole document to a fresh temporary file, flushes it and renames it over the
  // file, so readers see the old file or the new one and a crash leaves one of the two.
  std::expected<void, SettingsFileError> save(const SettingsDocument& document) const;
  std::expected<UpdateLock, SettingsFileError> lock_for_update() const;

  // Lock, load, edit once, save when the edit moved the revision, unlock. At the largest
  // revision an edit that changes a value is refused and the file kept.
  std::expected<void, SettingsFileError> update(const SettingsEdit& edit) const;
  // As `update`, except that a file holding no settings document (`holds_no_document`) is
  // first renamed beside itself, never over another file ("settings.json.broken", then
  // "settings.json.broken-2", …), and the edit applied to the default document, which is then
  // written. Gives the name the broken file is kept under.
  std::expected<std::optional<std::filesystem::path>, SettingsFileError> update_setting_aside(
      const SettingsEdit& edit) const;
  std::expected<void, std::unique_ptr<desktop_core::settings::SettingsStoreError>> update_document(
      const SettingsEdit& edit) override;

  // The sequence number the next save in this process will take.
  static std::uint64_t next_save_sequence();

 private:
  std::filesystem::path path_;
  StoreClock clock_;
};

}  // namespace hoana::desktop_storage::settings_file
