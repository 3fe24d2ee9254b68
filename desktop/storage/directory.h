// Directories the desktop programs keep their files in, created on demand.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace hoana::desktop_storage::directory {

class DirectoryError {
 public:
  enum class Kind { Create, MissingAppData };

  static DirectoryError create(std::filesystem::path path, std::error_code error) {
    return DirectoryError(Kind::Create, std::move(path), error);
  }
  static DirectoryError missing_app_data() { return DirectoryError(Kind::MissingAppData, {}, {}); }

  Kind kind() const { return kind_; }
  const std::filesystem::path& path() const { return path_; }
  std::error_code error() const { return error_; }
  std::string describe() const;

 private:
  DirectoryError(Kind kind, std::filesystem::path path, std::error_code error)
      : kind_(kind), path_(std::move(path)), error_(error) {}

  Kind kind_;
  std::filesystem::path path_;
  std::error_code error_;
};

// A path as messages show it: invalid UTF-8 in a file name becomes U+FFFD.
std::string display(const std::filesystem::path& path);

// Creates the directory and its missing parents, each 0700 (the data directory holds what the
// user typed); an existing directory is success and keeps its mode. Gives the path itself.
std::expected<std::filesystem::path, DirectoryError> created(const std::filesystem::path& path);

// "Sowlan" under the directory that APPDATA names, created; only the font library keeps files
// there. A missing or empty APPDATA gives the missing-variable error.
std::expected<std::filesystem::path, DirectoryError> user_data_directory();

}  // namespace hoana::desktop_storage::directory
