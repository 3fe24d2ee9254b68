// The lock file that every writer of the settings file holds for its whole read-modify-write.
#pragma once

#include <expected>
#include <filesystem>
#include <utility>

#include "desktop/storage/settings_file_error.h"
#include "desktop/storage/store_clock.h"

namespace hoana::desktop_storage::settings_file {

// Held while it exists; destroying it removes the lock file.
class UpdateLock {
 public:
  // Creates the lock file, waiting about one second for a holder that is alive; a lock file
  // older than ten seconds belongs to a holder that died and is taken over, as is one dated more
  // than ten seconds ahead.
  static std::expected<UpdateLock, SettingsFileError> acquire(const std::filesystem::path& path,
                                                              const StoreClock& clock);

  UpdateLock(UpdateLock&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  UpdateLock& operator=(UpdateLock&& other) noexcept;
  UpdateLock(const UpdateLock&) = delete;
  UpdateLock& operator=(const UpdateLock&) = delete;
  ~UpdateLock() { release(); }

  const std::filesystem::path& path() const { return path_; }

 private:
  explicit UpdateLock(std::filesystem::path path) : path_(std::move(path)) {}
  void release() noexcept;

  std::filesystem::path path_;
};

}  // namespace hoana::desktop_storage::settings_file
