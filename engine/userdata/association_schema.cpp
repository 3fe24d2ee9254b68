/*
 * Creates the table of word pairs or brings an older one to version 6, the number kept in the
 * file's user_version. A file at 6 or above only gets statements that change nothing when their
 * objects exist; an older file has its table rebuilt or dropped inside one transaction. The
 * version is written last, after the table and its indexes are in place.
 */
#include "engine/userdata/association.h"
#include "engine/userdata/schema_probes.h"
#include "engine/userdata/transaction.h"

namespace hoana::userdata::association {

namespace {

constexpr std::string_view kTable = "user_association";

// The name is a parameter because a rebuild needs the same columns and UNIQUE key under a
// temporary name. It is pasted into the SQL unquoted, so it must be a plain identifier.
std::string table_definition(std::string_view name) {
  return "CREATE TABLE IF NOT EXISTS " + std::string(name) +
         " (id INTEGER PRIMARY KEY AUTOINCREMENT, prev_word TEXT NOT NULL, "
         "prev_tl TEXT DEFAULT '', next_word TEXT NOT NULL, next_tl TEXT DEFAULT '', "
         "count INTEGER DEFAULT 1, last_used TIMESTAMP DEFAULT CURRENT_TIMESTAMP, "
         "UNIQUE(prev_word, prev_tl, next_word, next_tl));";
}

// Gives an SQL expression, not a value: COALESCE(prev_tl, '') where the column exists and the
// literal '' where it does not, because naming a missing column would fail the whole statement.
sqlite::Result<std::string> reading_source(sqlite::Connection& connection,
                                           std::string_view column) {
  auto present = database::has_column(connection, kTable, column);
  if (!present) return std::unexpected(present.error());
  return *present ? "COALESCE(" + std::string(column) + ", '')" : std::string("''");
}

// Inside the transaction: drops or rebuilds an older table, then creates the current one.
sqlite::Result<> upgrade(sqlite::Connection& connection) {
  // Read again inside the transaction: another connection may have upgraded the file since
  // apply_schema looked.
  auto version = database::user_version(connection);
  if (!version) return std::unexpected(version.error());
  if (*version >= 6) return create_current(connection);
  auto exists = database::table_exists(connection, kTable);
  if (!exists) return std::unexpected(exists.error());
  if (*exists) {
    // A version 2 table is dropped whatever its columns. Any other old table is kept only if it
    // has all five columns the rebuild copies; the readings are not among them, as reading_source
    // can stand in for those.
    bool keep = *version != 2;
    for (std::string_view column : {"id", "prev_word", "next_word", "count", "last_used"}) {
      if (!keep) break;
      auto present = database::has_column(connection, kTable, column);
      if (!present) return std::unexpected(present.error());
      keep = *present;
    }
    auto changed =
        keep ? rebuild_to_v6(connection) : connection.exec("DROP TABLE user_association");
    if (!changed) return changed;
  }
  return create_current(connection);
}

}  // namespace

sqlite::Result<> create_current(sqlite::Connection& connection) {
  if (auto made = connection.exec(table_definition(kTable)); !made) return made;
  if (auto indexed = connection.exec("DROP INDEX IF EXISTS idx_user_prev;"
                                     "CREATE INDEX IF NOT EXISTS idx_user_prev_word_tl "
                                     "ON user_association(prev_word, prev_tl);"
                                     // Followers in answer order: a word's first rows are read
                                     // without sorting all of them.
                                     "CREATE INDEX IF NOT EXISTS idx_user_prev_word_rank "
                                     "ON user_association(prev_word, prev_tl, count DESC, "
                                     "last_used DESC);");
      !indexed) {
    return indexed;
  }
  // Comes last, so an error in the statements above returns before the file is marked as current.
  return database::set_user_version(connection, 6);
}

sqlite::Result<> rebuild_to_v6(sqlite::Connection& connection) {
  auto prev_tl = reading_source(connection, "prev_tl");
  if (!prev_tl) return std::unexpected(prev_tl.error());
  auto next_tl = reading_source(connection, "next_tl");
  if (!next_tl) return std::unexpected(next_tl.error());
  if (auto made = connection.exec(table_definition("user_association_new")); !made) return made;
  // Rows equal once NULL reads as '' would break the UNIQUE key and with it every later open:
  // they become one row with the smallest id, the summed count and the latest time.
  const std::string key = "prev_word, " + *prev_tl + ", next_word, " + *next_tl;
  // Rows 3 and 7 with the same words, readings NULL and '' and counts 2 and 5 become row 3 with
  // count 7. The grouping repeats the expressions because the bare column would still tell NULL
  // from ''. The old table must go before the rename frees its name for the new one; its indexes
  // go with it, so create_current has to follow.
  return connection.exec(
      "INSERT INTO user_association_new "
      "(id, prev_word, prev_tl, next_word, next_tl, count, last_used) "
      "SELECT MIN(id), prev_word, " +
      *prev_tl + ", next_word, " + *next_tl +
      ", SUM(count), MAX(last_used) FROM user_association GROUP BY " + key +
      ";"
      "DROP TABLE user_association;"
      "ALTER TABLE user_association_new RENAME TO user_association;");
}

sqlite::Result<> apply_schema(sqlite::Connection& connection) {
  auto version = database::user_version(connection);
  if (!version) return std::unexpected(version.error());
  if (*version >= 6) return create_current(connection);
  // The drop, the copy and the new version stand or fall together, so a failure midway does not
  // leave the file without its table.
  auto upgraded = sqlite::in_transaction(connection, [&] { return upgrade(connection); });
  if (!upgraded) return upgraded;
  (void)connection.exec("PRAGMA optimize;");
  // The result of the optimize step is ignored: it only helps the query planner, and the schema is
  // already in place.
  return {};
}

}  // namespace hoana::userdata::association
