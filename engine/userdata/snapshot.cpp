#include "engine/userdata/snapshot.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>

#include "engine/userdata/private_files.h"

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

constexpr std::string_view kPartial = ".partial";

std::filesystem::path partial_path(const std::filesystem::path& target, pid_t pid) {
  std::filesystem::path partial = target;
  partial += "." + std::to_string(pid) + std::string(kPartial);
  return partial;
}

// The process id in a temporary copy's name of `target`, or 0 when the name is another's.
pid_t partial_pid(std::string_view name, std::string_view target) {
  if (!name.starts_with(target) || !name.ends_with(kPartial)) return 0;
  name.remove_prefix(target.size());
  name.remove_suffix(kPartial.size());
  if (name.size() < 2 || name.front() != '.') return 0;
  name.remove_prefix(1);
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (error != std::errc() || end != name.data() + name.size() || pid <= 0) return 0;
  return pid;
}

}  // namespace

void remove_abandoned_copies(const std::filesystem::path& file) {
  const std::filesystem::path target = snapshot_path(file);
  const std::string target_name = target.filename().string();
  const std::filesystem::path directory =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::error_code error;
  // Stepped with error codes: a directory that cannot be read leaves the copies where they are.
  for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
       it.increment(error)) {
    const pid_t pid = partial_pid(it->path().filename().string(), target_name);
    // EPERM is a running process of another user.
    if (pid == 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    std::filesystem::remove(it->path(), ignored);
  }
}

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
  const std::filesystem::path partial = partial_path(target, ::getpid());
  std::error_code ignored;
  std::filesystem::remove(partial, ignored);
  // VACUUM INTO takes an empty file as it is, so the copy gets the store files' privacy.
  if (auto made = private_files::create_file(partial)) {
    return std::unexpected(UserDataDatabaseError::io(made));
  }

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
