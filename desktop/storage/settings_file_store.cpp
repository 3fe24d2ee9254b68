#include "desktop/storage/settings_file_store.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "desktop/storage/directory.h"
#include "engine/log/log.h"
#include "engine/text/utf8.h"

namespace hoana::desktop_storage::settings_file {
namespace {

using namespace std::chrono_literals;

constexpr int kRenameAttempts = 5;
constexpr auto kRenamePause = 20ms;
constexpr std::string_view kTarget = "hoana_desktop_storage::settings_file";

// Process-wide, so concurrent saves in one process never share a temporary name.
std::atomic<std::uint64_t> g_save_sequence{0};

std::error_code last_error() { return {errno, std::generic_category()}; }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closing reports the last write-back errors of some file systems, so it is checked.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// The whole file, or the error; non-blocking open so that a FIFO in the file's place fails
// at once instead of waiting for a writer.
std::expected<std::string, std::error_code> read_regular_file(const std::filesystem::path& path,
                                                              bool& not_regular) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return std::unexpected(last_error());
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return std::unexpected(last_error());
  if (S_ISDIR(st.st_mode)) return std::unexpected(std::make_error_code(std::errc::is_a_directory));
  if (!S_ISREG(st.st_mode)) {
    not_regular = true;
    return std::unexpected(std::error_code());
  }
  std::string text;
  text.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_error());
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

std::error_code write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// Writes, flushes and closes the temporary file; any failure removes it again, so a full
// disk does not keep losing space to half-written copies.
std::error_code write_temporary(const std::filesystem::path& path, std::string_view text) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) return last_error();
  std::error_code error = write_all(fd.get(), text);
  if (!error && ::fsync(fd.get()) != 0) error = last_error();
  if (!error && !fd.close()) error = last_error();
  if (error) ::unlink(path.c_str());
  return error;
}

// Makes the rename itself durable. Some file systems refuse to sync a directory; the file is
// already replaced then, so that is not a failed save.
void sync_directory(const std::filesystem::path& directory) {
  FileDescriptor fd(
      ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

// How many kept names are tried before giving up; each earlier one holds a broken file already.
constexpr int kSetAsideNames = 1000;

std::filesystem::path set_aside_name(const std::filesystem::path& path, int number) {
  std::string name = path.filename().string() + ".broken";
  if (number > 1) name += "-" + std::to_string(number);
  return path.parent_path() / name;
}

// Renames the file (or directory) to the first free kept name; never replaces one.
std::expected<std::filesystem::path, std::error_code> set_aside(const std::filesystem::path& path) {
  for (int number = 1; number <= kSetAsideNames; ++number) {
    const std::filesystem::path kept = set_aside_name(path, number);
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0) {
      return kept;
    }
    if (errno != EEXIST) return std::unexpected(last_error());
  }
  return std::unexpected(std::make_error_code(std::errc::file_exists));
}

}  // namespace

SettingsFileStore::SettingsFileStore(const std::filesystem::path& configuration_directory,
                                     StoreClock clock)
    // An empty directory is the current one, so that the file always has a parent to create.
    : path_(
          (configuration_directory.empty() ? std::filesystem::path(".") : configuration_directory) /
          "settings.json"),
      clock_(std::move(clock)) {}

std::filesystem::path SettingsFileStore::lock_path() const {
  return std::filesystem::path(path_).replace_extension("json.lock");
}

std::filesystem::path SettingsFileStore::temporary_path(std::uint64_t sequence) const {
  return std::filesystem::path(path_).replace_extension("json." + std::to_string(::getpid()) + "." +
                                                        std::to_string(sequence) + ".tmp");
}

std::uint64_t SettingsFileStore::next_save_sequence() { return g_save_sequence.load(); }

std::expected<SettingsDocument, SettingsFileError> SettingsFileStore::load() const {
  bool not_regular = false;
  auto text = read_regular_file(path_, not_regular);
  if (!text) {
    if (not_regular) return std::unexpected(SettingsFileError::read(path_, "not a regular file"));
    if (text.error() == std::errc::no_such_file_or_directory) return SettingsDocument();
    return std::unexpected(SettingsFileError::read(path_, text.error()));
  }
  if (!text::utf8::is_valid(*text)) {
    return std::unexpected(SettingsFileError::read(path_, "stream did not contain valid UTF-8"));
  }
  auto document = SettingsDocument::from_json(*text);
  if (!document)
    return std::unexpected(SettingsFileError::parse(path_, std::move(document.error())));
  return std::move(*document);
}

std::expected<void, SettingsFileError> SettingsFileStore::save(
    const SettingsDocument& document) const {
  const std::filesystem::path directory = path_.parent_path();
  if (auto created = directory::created(directory); !created) {
    return std::unexpected(SettingsFileError::write(path_, created.error().error()));
  }
  const std::filesystem::path temporary = temporary_path(g_save_sequence.fetch_add(1));
  if (const std::error_code error = write_temporary(temporary, document.to_json())) {
    return std::unexpected(SettingsFileError::write(path_, error));
  }
  for (int attempt = 1;; ++attempt) {
    if (::rename(temporary.c_str(), path_.c_str()) == 0) break;
    const std::error_code error = last_error();
    if (attempt == kRenameAttempts) {
      ::unlink(temporary.c_str());
      return std::unexpected(SettingsFileError::write(path_, error));
    }
    log::warn(kTarget, "settings.replace_retry", "attempt", attempt, "error", error.message());
    clock_.sleep(kRenamePause);
  }
  sync_directory(directory);
  return {};
}

std::expected<UpdateLock, SettingsFileError> SettingsFileStore::lock_for_update() const {
  return UpdateLock::acquire(lock_path(), clock_);
}

std::expected<void, SettingsFileError> SettingsFileStore::update(const SettingsEdit& edit) const {
  auto lock = lock_for_update();
  if (!lock) return std::unexpected(std::move(lock.error()));
  auto document = load();
  if (!document) return std::unexpected(std::move(document.error()));
  const auto applied = document->apply(edit);
  if (!applied) return std::unexpected(SettingsFileError::write(path_, applied.error().describe()));
  if (*applied) {
    if (auto saved = save(*document); !saved) return saved;
  }
  return {};
}

std::expected<std::optional<std::filesystem::path>, SettingsFileError>
SettingsFileStore::update_setting_aside(const SettingsEdit& edit) const {
  auto lock = lock_for_update();
  if (!lock) return std::unexpected(std::move(lock.error()));
  auto document = load();
  std::optional<std::filesystem::path> kept;
  if (!document) {
    if (!document.error().holds_no_document()) return std::unexpected(std::move(document.error()));
    auto moved = set_aside(path_);
    if (!moved) return std::unexpected(SettingsFileError::write(path_, moved.error()));
    kept = std::move(*moved);
    document = SettingsDocument();
  }
  const auto applied = document->apply(edit);
  if (!applied) return std::unexpected(SettingsFileError::write(path_, applied.error().describe()));
  // The broken file is gone from its place: a document is written there even if the edit
  // changed nothing.
  if (*applied || kept) {
    if (auto saved = save(*document); !saved) return std::unexpected(std::move(saved.error()));
  }
  return kept;
}

std::expected<void, std::unique_ptr<desktop_core::settings::SettingsStoreError>>
SettingsFileStore::update_document(const SettingsEdit& edit) {
  auto done = update(edit);
  if (!done) return std::unexpected(std::make_unique<SettingsFileError>(std::move(done.error())));
  return {};
}

}  // namespace hoana::desktop_storage::settings_file
