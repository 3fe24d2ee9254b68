#include "engine/userdata/snapshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace hoana::userdata::database {

namespace {

std::error_code last_errno() { return {errno, std::generic_category()}; }

// VACUUM INTO writes without syncing: the copy must be on disk before its name is, or a power
// cut could leave a torn copy that is never made again.
std::expected<void, std::error_code> sync_path(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return std::unexpected(last_errno());
  const int rc = ::fsync(fd);
  const std::error_code error = rc == 0 ? std::error_code{} : last_errno();
  ::close(fd);
  if (error) return std::unexpected(error);
  return {};
}

}  // namespace

std::filesystem::path snapshot_path(const std::filesystem::path& file) {
  std::filesystem::path target = file;
  target += ".pre-engine";
  return target;
}

std::expected<void, UserDataDatabaseError> snapshot_before_takeover(
    sqlite::Connection& connection, const std::filesystem::path& file) {
  const std::filesystem::path target = snapshot_path(file);
  std::error_code status_error;
  if (std::filesystem::exists(target, status_error)) return {};
  std::filesystem::path partial = target;
  partial += "." + std::to_string(::getpid()) + ".partial";
  std::error_code ignored;
  std::filesystem::remove(partial, ignored);

  auto statement = connection.prepare("VACUUM INTO ?1");
  if (!statement) return std::unexpected(UserDataDatabaseError::sqlite(statement.error()));
  if (auto bound = statement->bind(1, partial.string()); !bound) {
    return std::unexpected(UserDataDatabaseError::sqlite(bound.error()));
  }
  if (auto ran = statement->run(); !ran) {
    return std::unexpected(UserDataDatabaseError::sqlite(ran.error()));
  }
  if (auto synced = sync_path(partial, O_RDONLY); !synced) {
    std::filesystem::remove(partial, ignored);
    return std::unexpected(UserDataDatabaseError::io(synced.error()));
  }

  std::expected<void, UserDataDatabaseError> result;
  // Another process that won the race has linked a complete copy: that counts as done.
  if (::link(partial.c_str(), target.c_str()) != 0 && errno != EEXIST) {
    result = std::unexpected(UserDataDatabaseError::io(last_errno()));
  }
  std::filesystem::remove(partial, ignored);
  if (result) {
    const std::filesystem::path directory =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    if (auto synced = sync_path(directory, O_RDONLY | O_DIRECTORY); !synced) {
      return std::unexpected(UserDataDatabaseError::io(synced.error()));
    }
  }
  return result;
}

}  // namespace hoana::userdata::database
