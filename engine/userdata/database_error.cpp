/*
 * Sorts failures by kind and words them for the log. The stored code means a SQLite result or an
 * errno depending on the kind, so the kind is tested before the code.
 */
#include "engine/userdata/database_error.h"

#include <sqlite3.h>

#include <cerrno>

namespace hoana::userdata::database {

bool UserDataDatabaseError::is_disk_full() const {
  return (kind_ == Kind::Sqlite && (code_ & 0xff) == SQLITE_FULL) ||
         (kind_ == Kind::Io && code_ == ENOSPC);
}

// The low byte of an extended result is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
// 0xff gives 5, SQLITE_BUSY.
bool UserDataDatabaseError::is_busy() const {
  return kind_ == Kind::Sqlite && (code_ & 0xff) == SQLITE_BUSY;
}

// The stored text is a file name, store name, path or finished message, depending on the kind.
std::string UserDataDatabaseError::describe() const {
  switch (kind_) {
    case Kind::NotOpen:
      return text_ + " could not be opened";
    case Kind::InsideWorker:
      return text_ + ": perform called from inside the store's own worker";
    case Kind::WorkerGone:
      return text_ + ": the store's worker is no longer running";
    case Kind::TooNew:
      return text_ + ": user_version " + std::to_string(version_) +
             " is newer than this build knows";
    case Kind::Foreign:
      return text_ + ": application_id " + std::to_string(version_) +
             " marks the file of another program";
    case Kind::Damaged:
      return text_ + ": the file is damaged (" + finding_ + ")";
    case Kind::Link:
      return text_ + " is a symbolic link, which a store never follows";
    case Kind::Sqlite:
    case Kind::Io:
      return text_;
  }
  return text_;
}

}  // namespace hoana::userdata::database
