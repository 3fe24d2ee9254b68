/*
 * Decides whether a store file may be opened, first by the application_id in its header, then by
 * SQLite's own check of its content. Either refusal first turns off the checkpoint on close.
 */
#include "engine/userdata/file_checks.h"

#include <sqlite3.h>

#include <string>

#include "engine/userdata/schema_probes.h"

namespace hoana::userdata::database {

namespace {

// By default SQLite copies the WAL into the file when the last connection closes, which would
// change a refused file.
void keep_file_as_it_is(sqlite::Connection& writer) {
  (void)sqlite3_db_config(writer.raw(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

// The first fault the quick check finds, or "ok"; the check stops at its first fault.
sqlite::Result<std::string> quick_check(sqlite::Connection& writer) {
  auto statement = writer.prepare("PRAGMA quick_check(1)");
  if (!statement) return std::unexpected(statement.error());
  auto row = statement->step();
  if (!row) return std::unexpected(row.error());
  // No row is not "ok", so the caller reports the file as damaged.
  if (!*row) return std::string("no answer");
  return statement->text(0);
}

}  // namespace

std::expected<void, UserDataDatabaseError> check_file_is_ours(sqlite::Connection& writer,
                                                              const std::filesystem::path& path) {
  auto id = sqlite::query_integer(writer, "PRAGMA application_id");
  if (!id) return std::unexpected(UserDataDatabaseError::sqlite(id.error()));
  // Zero is SQLite's default for files nobody marked, new ones included, so it passes.
  if (*id != 0 && *id != kTakenOverMark) {
    keep_file_as_it_is(writer);
    return std::unexpected(UserDataDatabaseError::foreign(path.string(), *id));
  }
  auto finding = quick_check(writer);
  if (!finding) return std::unexpected(UserDataDatabaseError::sqlite(finding.error()));
  if (*finding != "ok") {
    keep_file_as_it_is(writer);
    return std::unexpected(UserDataDatabaseError::damaged(path.string(), std::move(*finding)));
  }
  return {};
}

}  // namespace hoana::userdata::database
