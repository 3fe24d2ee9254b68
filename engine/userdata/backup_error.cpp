/*
 * Words the message from the kind of error: only an unsupported version uses the number, the other
 * kinds the text.
 */
#include "engine/userdata/backup_error.h"

namespace hoana::userdata::backup {

std::string BackupError::describe() const {
  switch (kind_) {
    case Kind::NotBackup:
      return "not a .hoana backup: " + text_;
    case Kind::UnsupportedVersion:
      return "unsupported backup version " + std::to_string(version_);
    case Kind::Store:
      return text_;
  }
  return text_;
}

}  // namespace hoana::userdata::backup
