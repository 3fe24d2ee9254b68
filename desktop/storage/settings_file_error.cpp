/*
 * Builds the errors of the settings file and puts them into words. The factories store the source
 * text at once, and those given a system error or a JSON error keep that too. Whether a system
 * error was kept is more than detail: `holds_no_document` decides by it whether a failed read met
 * a file without a document.
 */
#include "desktop/storage/settings_file_error.h"

#include "desktop/storage/directory.h"

namespace hoana::desktop_storage::settings_file {

SettingsFileError SettingsFileError::read(std::filesystem::path path, std::error_code error) {
  SettingsFileError e(Kind::Read, std::move(path), error.message());
  e.error_ = error;
  return e;
}

SettingsFileError SettingsFileError::read(std::filesystem::path path, std::string reason) {
  // `error_` stays zero here, and `holds_no_document` relies on that to recognise a file that was
  // reached but is no document.
  return SettingsFileError(Kind::Read, std::move(path), std::move(reason));
}

SettingsFileError SettingsFileError::write(std::filesystem::path path, std::error_code error) {
  SettingsFileError e(Kind::Write, std::move(path), error.message());
  e.error_ = error;
  return e;
}

SettingsFileError SettingsFileError::write(std::filesystem::path path, std::string reason) {
  return SettingsFileError(Kind::Write, std::move(path), std::move(reason));
}

SettingsFileError SettingsFileError::parse(std::filesystem::path path,
                                           desktop_core::settings::document::JsonError error) {
  // The message is copied before the next line moves the whole error away.
  SettingsFileError e(Kind::Parse, std::move(path), error.message);
  e.json_ = std::move(error);
  return e;
}

bool SettingsFileError::holds_no_document() const {
  if (kind_ == Kind::Parse) return true;
  // "Not a regular file" carries no code and gives true, permission denied gives false. A
  // directory is the one system error that counts, and a write failure never does.
  return kind_ == Kind::Read && (!error_ || error_ == std::errc::is_a_directory);
}

std::string SettingsFileError::describe() const {
  // The path may hold bytes that are not UTF-8, so its display form goes into the text while
  // `path_` keeps the bytes.
  const std::string shown = directory::display(path_);
  switch (kind_) {
    case Kind::Read:
      return "could not read " + shown + ": " + source_;
    case Kind::Write:
      return "could not write " + shown + ": " + source_;
    case Kind::Parse:
      return shown + " is not a settings document: " + source_;
  }
  return {};
}

std::string SettingsFileError::debug() const {
  const char* name = kind_ == Kind::Read ? "Read" : kind_ == Kind::Write ? "Write" : "Parse";
  return std::string(name) + " { path: \"" + directory::display(path_) + "\", source: \"" +
         source_ + "\" }";
}

}  // namespace hoana::desktop_storage::settings_file
