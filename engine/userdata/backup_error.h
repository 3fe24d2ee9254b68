// Why a backup could not be written or merged.
#pragma once

#include <cstdint>
#include <string>

#include "engine/userdata/database_error.h"

namespace hoana::userdata::backup {

class BackupError {
 public:
  enum class Kind { NotBackup, UnsupportedVersion, Store };

  // The reader's message: why the text is not a backup document.
  static BackupError not_backup(std::string message) {
    return {Kind::NotBackup, std::move(message), 0};
  }
  static BackupError unsupported_version(std::int64_t version) {
    return {Kind::UnsupportedVersion, {}, version};
  }
  static BackupError store(std::string text) { return {Kind::Store, std::move(text), 0}; }

  Kind kind() const { return kind_; }
  std::int64_t version() const { return version_; }
  std::string describe() const;

 private:
  BackupError(Kind kind, std::string text, std::int64_t version)
      : kind_(kind), text_(std::move(text)), version_(version) {}

  Kind kind_;
  std::string text_;
  std::int64_t version_;
};

inline BackupError store_error(const database::UserDataDatabaseError& error) {
  return BackupError::store(error.describe());
}

}  // namespace hoana::userdata::backup
