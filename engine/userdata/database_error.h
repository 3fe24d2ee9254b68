// The error of a store database: its open, its worker and its SQLite and file failures.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <system_error>
#include <type_traits>

#include "engine/userdata/sqlite.h"

namespace hoana::userdata::database {

class UserDataDatabaseError {
 public:
  enum class Kind { NotOpen, InsideWorker, WorkerGone, TooNew, Foreign, Damaged, Link, Sqlite, Io };

  static UserDataDatabaseError not_open(std::string file_name) {
    return {Kind::NotOpen, std::move(file_name)};
  }
  static UserDataDatabaseError inside_worker(std::string store_name) {
    return {Kind::InsideWorker, std::move(store_name)};
  }
  static UserDataDatabaseError worker_gone(std::string store_name) {
    return {Kind::WorkerGone, std::move(store_name)};
  }
  static UserDataDatabaseError too_new(std::string path, std::int64_t version) {
    UserDataDatabaseError e{Kind::TooNew, std::move(path)};
    e.version_ = version;
    return e;
  }
  // A file another program marked as its own with this application_id.
  static UserDataDatabaseError foreign(std::string path, std::int64_t application_id) {
    UserDataDatabaseError e{Kind::Foreign, std::move(path)};
    e.version_ = application_id;
    return e;
  }
  // A file that fails SQLite's quick check; `finding` is the check's first answer.
  static UserDataDatabaseError damaged(std::string path, std::string finding) {
    UserDataDatabaseError e{Kind::Damaged, std::move(path)};
    e.finding_ = std::move(finding);
    return e;
  }
  // A symbolic link where the store or one of its journal files belongs: `path` names it.
  static UserDataDatabaseError link(std::string path) { return {Kind::Link, std::move(path)}; }
  static UserDataDatabaseError sqlite(sqlite::SqliteError error) {
    UserDataDatabaseError e{Kind::Sqlite, std::move(error.message)};
    e.code_ = error.code;
    return e;
  }
  static UserDataDatabaseError io(std::error_code error) {
    UserDataDatabaseError e{Kind::Io, error.message()};
    e.code_ = error.value();
    return e;
  }

  Kind kind() const { return kind_; }
  // The SQLite result code (Sqlite) or errno value (Io); 0 otherwise.
  int code() const { return code_; }
  // The disk had no room for the write.
  bool is_disk_full() const;
  // Another process held the file's lock for longer than the wait allowed.
  bool is_busy() const;
  std::string describe() const;

 private:
  UserDataDatabaseError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

  Kind kind_;
  std::string text_;
  // The version found (TooNew) or the application_id (Foreign).
  std::int64_t version_ = 0;
  std::string finding_;
  int code_ = 0;
};

// A SQLite result as a store database result.
template <typename T>
std::expected<T, UserDataDatabaseError> from_sqlite(sqlite::Result<T> result) {
  if (!result) return std::unexpected(UserDataDatabaseError::sqlite(std::move(result.error())));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*result);
  }
}

}  // namespace hoana::userdata::database
