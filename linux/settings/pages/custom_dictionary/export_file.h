// Writing the exported CSV: into a new temporary file beside the chosen one, flushed, then
// renamed onto it, so the chosen path holds either its old file or the whole new one. The
// file calls go through `FileSystem`, which tests replace to see their order and to fail them.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace hoana::linux_settings::pages::custom_dictionary {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // As the POSIX calls: -1 and errno on failure.
  virtual int open(const char* path, int flags, mode_t mode);
  virtual ssize_t write(int fd, const void* data, std::size_t size);
  virtual int fsync(int fd);
  virtual int close(int fd);
  virtual int rename(const char* from, const char* to);
  virtual int unlink(const char* path);
  // Six of A-Z, a-z and 0-9 for a temporary file's name.
  virtual std::string random_part();
};

FileSystem& system_files();

// Temporary names tried before giving up.
inline constexpr int kTemporaryNameTries = 100;

class ExportFileError {
 public:
  enum class Kind {
    NoDirectory,       // the chosen path has no parent
    WorkingDirectory,  // a relative parent, and the working directory could not be had
    TooManyTemporary,  // every name tried was taken
    Create,            // the temporary file could not be created
    Write,             // writing or flushing it failed
    Rename,            // it could not replace the chosen file
    SyncDirectory,     // the directory's new entry could not be flushed
  };

  // `error` is an errno value, 0 for a short write; `path` is the one the text names.
  ExportFileError(Kind kind, int error, std::filesystem::path path)
      : kind_(kind), error_(error), path_(std::move(path)) {}

  Kind kind() const { return kind_; }
  // As the toast shows it: the system's text, " at path " and the quoted path where one applies.
  std::string describe() const;

 private:
  Kind kind_;
  int error_;
  std::filesystem::path path_;
};

// `path` in double quotes, with quotes, backslashes and control characters escaped.
std::string quoted_path(const std::filesystem::path& path);
// "Permission denied (os error 13)".
std::string os_error_text(int error);

// The temporary file's name: ".hoana-export-" + six characters + ".tmp".
std::string temporary_name(std::string_view random_part);

std::expected<void, ExportFileError> replace_with(const std::filesystem::path& target,
                                                  std::string_view text,
                                                  FileSystem& files = system_files());

}  // namespace hoana::linux_settings::pages::custom_dictionary
