// Why taking the update lock, loading or saving the settings file failed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "desktop/core/settings/document.h"
#include "desktop/core/settings/provider.h"

namespace hoana::desktop_storage::settings_file {

class SettingsFileError final : public desktop_core::settings::SettingsStoreError {
 public:
  enum class Kind { Read, Write, Parse };

  static SettingsFileError read(std::filesystem::path path, std::error_code error);
  // A read that found something other than what the system errors name (not UTF-8, not a
  // regular file).
  static SettingsFileError read(std::filesystem::path path, std::string reason);
  static SettingsFileError write(std::filesystem::path path, std::error_code error);
  // A write refused for a reason of the document's own (its revision cannot count the edit).
  static SettingsFileError write(std::filesystem::path path, std::string reason);
  static SettingsFileError parse(std::filesystem::path path,
                                 desktop_core::settings::document::JsonError error);

  Kind kind() const { return kind_; }
  // The file is there but holds no settings document: cut short, not JSON, not UTF-8, or a
  // directory or other non-file in its place. A read the system refused is not such a file.
  bool holds_no_document() const;
  // The file concerned: the settings file, or the lock file for a failed lock.
  const std::filesystem::path& path() const { return path_; }
  // The system's error, when the source is one.
  std::error_code error() const { return error_; }
  const std::optional<desktop_core::settings::document::JsonError>& json_error() const {
    return json_;
  }

  // "could not read PATH: ERROR", "could not write PATH: ERROR", "PATH is not a settings
  // document: ERROR".
  std::string describe() const override;
  std::string source_text() const override { return source_; }
  // The variant name with its fields, for diagnostics.
  std::string debug() const;

 private:
  SettingsFileError(Kind kind, std::filesystem::path path, std::string source)
      : kind_(kind), path_(std::move(path)), source_(std::move(source)) {}

  Kind kind_;
  std::filesystem::path path_;
  std::string source_;
  std::error_code error_;
  std::optional<desktop_core::settings::document::JsonError> json_;
};

}  // namespace hoana::desktop_storage::settings_file
