/*
 * Replaces a file with new text so that a failure midway leaves the old file whole. replace_with
 * finds the target's directory, creates a temporary file there, writes and flushes it, renames it
 * onto the target and then flushes the directory. Each step returns an ExportFileError that ends
 * the sequence, and the Temporary object removes its file on any exit before the rename. Every
 * file call goes through the FileSystem passed in.
 */
#include "linux/settings/pages/custom_dictionary/export_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "engine/text/quoted.h"

namespace hoana::linux_settings::pages::custom_dictionary {

namespace fs = std::filesystem;

int FileSystem::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileSystem::write(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size);
}
int FileSystem::fsync(int fd) { return ::fsync(fd); }
int FileSystem::close(int fd) { return ::close(fd); }
int FileSystem::rename(const char* from, const char* to) { return ::rename(from, to); }
int FileSystem::unlink(const char* path) { return ::unlink(path); }

// Six characters from an alphabet of 62. The names need not be secret: create_in tries again when
// one is taken.
std::string FileSystem::random_part() {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // Jobs run on several worker threads: each keeps its own generator.
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string part(6, ' ');
  for (char& c : part) c = kAlphabet[pick(generator)];
  return part;
}

// One shared instance, built on first use; it has no fields, so several threads can use it at
// once.
FileSystem& system_files() {
  static FileSystem files;
  return files;
}

std::string os_error_text(int error) {
  return std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")";
}

std::string quoted_path(const fs::path& path) { return text::quoted(path.native()); }

std::string temporary_name(std::string_view random_part) {
  return ".hoana-export-" + std::string(random_part) + ".tmp";
}

// The path is named only for the kinds where it helps; NoDirectory, WorkingDirectory and Rename
// leave it out.
std::string ExportFileError::describe() const {
  const std::string at_path = " at path " + quoted_path(path_);
  switch (kind_) {
    case Kind::NoDirectory:
      return "no directory";
    case Kind::WorkingDirectory:
    case Kind::Rename:
      return os_error_text(error_);
    case Kind::TooManyTemporary:
      return "too many temporary files exist" + at_path;
    case Kind::Write:
      // Zero is no errno here but the mark write_all sets when a write took no bytes.
      if (error_ == 0) return "failed to write whole buffer" + at_path;
      return os_error_text(error_) + at_path;
    case Kind::Create:
    case Kind::SyncDirectory:
      return os_error_text(error_) + at_path;
  }
  return os_error_text(error_);
}

namespace {

using Kind = ExportFileError::Kind;

std::unexpected<ExportFileError> failed(Kind kind, int error, fs::path path) {
  return std::unexpected(ExportFileError(kind, error, std::move(path)));
}

// The temporary file must share the target's directory, since rename cannot cross file systems.
// With "/home/u" as working directory, "docs/out.csv" gives "/home/u/docs", and the root itself
// gives NoDirectory.
std::expected<fs::path, ExportFileError> directory_of(const fs::path& target) {
  if (target.empty() || target == target.root_path()) return failed(Kind::NoDirectory, 0, {});
  const fs::path parent = target.parent_path();
  if (parent.is_absolute()) return parent;
  std::error_code error;
  const fs::path here = fs::current_path(error);
  if (error) return failed(Kind::WorkingDirectory, error.value(), {});
  return here / parent;
}

// The open temporary file; removed unless it was renamed into place.
class Temporary {
 public:
  // Takes over the open descriptor and the duty to delete the file at path.
  Temporary(FileSystem& files, int fd, fs::path path)
      : files_(files), fd_(fd), path_(std::move(path)) {}
  ~Temporary() {
    if (fd_ >= 0) files_.close(fd_);
    // Skipped after a successful rename, when the temporary name no longer exists.
    if (!placed_) files_.unlink(path_.c_str());
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  const fs::path& path() const { return path_; }

  // A write may take only part of the text: if 10 bytes are offered and 4 are taken, the loop goes
  // on with the other 6. Empty text writes nothing and succeeds.
  std::expected<void, ExportFileError> write_all(std::string_view text) {
    while (!text.empty()) {
      const ssize_t wrote = files_.write(fd_, text.data(), text.size());
      // A signal interrupted the call before any byte was written, so the same bytes are offered
      // again.
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote < 0) return failed(Kind::Write, errno, path_);
      if (wrote == 0) return failed(Kind::Write, 0, path_);
      text.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return {};
  }

  // Flushed before the rename: otherwise a crash could leave an empty file where the user's
  // old one was.
  std::expected<void, ExportFileError> flush_and_close() {
    if (files_.fsync(fd_) != 0) return failed(Kind::Write, errno, path_);
    const int fd = fd_;
    // Cleared before the close, so the destructor cannot close the descriptor again even if this
    // close reports an error.
    fd_ = -1;
    if (files_.close(fd) != 0) return failed(Kind::Write, errno, path_);
    return {};
  }

  std::expected<void, ExportFileError> rename_onto(const fs::path& target) {
    // No path is passed, as describe gives only the system's text for this kind.
    if (files_.rename(path_.c_str(), target.c_str()) != 0) return failed(Kind::Rename, errno, {});
    placed_ = true;
    return {};
  }

 private:
  FileSystem& files_;
  int fd_;
  fs::path path_;
  bool placed_ = false;
};

// On success path holds the name that was opened; the caller needs it to build the Temporary.
std::expected<int, ExportFileError> create_in(FileSystem& files, const fs::path& directory,
                                              fs::path& path) {
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    path = directory / temporary_name(files.random_part());
    // O_EXCL makes a taken name fail with EEXIST instead of opening someone's file. Mode 0600
    // limits access to the owner, and the file keeps its mode through the rename.
    const int fd = files.open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // Only a taken name is worth another try; a missing permission or a full disk would fail the
    // same way each time.
    if (errno != EEXIST) return failed(Kind::Create, errno, path);
  }
  return failed(Kind::TooManyTemporary, EEXIST, directory);
}

// The rename is durable only once the directory's entry is on disk too.
std::expected<void, ExportFileError> sync_directory(FileSystem& files, const fs::path& directory) {
  const int fd = files.open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return failed(Kind::SyncDirectory, errno, directory);
  const bool synced = files.fsync(fd) == 0;
  // Saved before the close, which may change errno.
  const int error = errno;
  files.close(fd);
  if (!synced) return failed(Kind::SyncDirectory, error, directory);
  return {};
}

}  // namespace

std::expected<void, ExportFileError> replace_with(const fs::path& target, std::string_view text,
                                                  FileSystem& files) {
  const auto directory = directory_of(target);
  if (!directory) return std::unexpected(directory.error());
  fs::path path;
  const auto fd = create_in(files, *directory, path);
  if (!fd) return std::unexpected(fd.error());
  // From here on every early return removes the temporary file.
  Temporary temporary(files, *fd, path);
  if (auto wrote = temporary.write_all(text); !wrote) return wrote;
  if (auto flushed = temporary.flush_and_close(); !flushed) return flushed;
  if (auto renamed = temporary.rename_onto(target); !renamed) return renamed;
  // The target already holds the new text at this point, even when this step reports an error.
  return sync_directory(files, *directory);
}

}  // namespace hoana::linux_settings::pages::custom_dictionary
