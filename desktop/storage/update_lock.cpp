#include "desktop/storage/update_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "desktop/storage/directory.h"
#include "engine/log/log.h"

namespace hoana::desktop_storage::settings_file {
namespace {

using namespace std::chrono_literals;

constexpr int kAttempts = 50;
constexpr auto kPause = 20ms;
constexpr auto kStaleAfter = 10s;
constexpr std::string_view kTarget = "hoana_desktop_storage::settings_file";

std::error_code last_error() { return {errno, std::generic_category()}; }

// More than ten seconds away from now, either way: a lock dated in the future (a skewed clock,
// a restored backup) would otherwise never go stale. A time that cannot be read is not stale.
bool is_stale(const std::filesystem::path& path, const StoreClock& clock) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  const auto modified = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
  const auto now = clock.now();
  return now > modified ? now - modified > kStaleAfter : modified - now > kStaleAfter;
}

}  // namespace

UpdateLock& UpdateLock::operator=(UpdateLock&& other) noexcept {
  if (this != &other) {
    release();
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

void UpdateLock::release() noexcept {
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
}

std::expected<UpdateLock, SettingsFileError> UpdateLock::acquire(const std::filesystem::path& path,
                                                                 const StoreClock& clock) {
  if (auto dir = directory::created(path.parent_path()); !dir) {
    return std::unexpected(SettingsFileError::write(path, dir.error().error()));
  }
  std::error_code refusal = std::make_error_code(std::errc::file_exists);
  for (int attempt = 0;;) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return UpdateLock(path);
    }
    if (errno != EEXIST) return std::unexpected(SettingsFileError::write(path, last_error()));
    refusal = std::make_error_code(std::errc::file_exists);
    if (is_stale(path, clock)) {
      log::warn(kTarget, "settings.lock_stale", "path", directory::display(path));
      // unlink, not remove: a directory in the lock's place is never deleted.
      if (::unlink(path.c_str()) == 0 || errno == ENOENT) continue;
      // A stale lock that cannot be removed counts as a refused attempt, so the wait ends.
      refusal = last_error();
    }
    if (attempt == kAttempts - 1) return std::unexpected(SettingsFileError::write(path, refusal));
    clock.sleep(kPause);
    ++attempt;
  }
}

}  // namespace hoana::desktop_storage::settings_file
