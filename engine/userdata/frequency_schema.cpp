/*
 * Brings the user_frequency table to version 2, where a row is keyed by word and reading together,
 * and decodes the rows read from it. A table keyed by word alone is rebuilt first; table and
 * indexes are then created where missing, and the version is set last, so a failed step leaves the
 * old number.
 */
#include "engine/userdata/frequency.h"
#include "engine/userdata/schema_probes.h"
#include "engine/userdata/transaction.h"

namespace hoana::userdata::frequency {

namespace {

// The upserts in frequency.cpp name ON CONFLICT(word, tl) and need this UNIQUE pair. A missing
// reading is '' because SQLite treats NULLs as distinct and would let duplicates in.
constexpr std::string_view kCreateTable =
    "CREATE TABLE IF NOT EXISTS user_frequency ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, word TEXT NOT NULL, tl TEXT NOT NULL DEFAULT '', "
    "count INTEGER DEFAULT 1, last_used TIMESTAMP DEFAULT CURRENT_TIMESTAMP, "
    "created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP, UNIQUE(word, tl));";

// Must keep the same columns and constraints as kCreateTable: once renamed, this table is the
// final one.
constexpr std::string_view kCreateMigrationTable =
    "CREATE TABLE IF NOT EXISTS user_frequency_pairkey_migrate ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, word TEXT NOT NULL, tl TEXT NOT NULL DEFAULT '', "
    "count INTEGER DEFAULT 1, last_used TIMESTAMP DEFAULT CURRENT_TIMESTAMP, "
    "created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP, UNIQUE(word, tl));";

// Files before version 2 keyed rows by word alone; their rows keep ids, counts and times.
sqlite::Result<> migrate_to_reading_key(sqlite::Connection& connection) {
  return sqlite::in_transaction(connection, [&]() -> sqlite::Result<> {
    // Asked again inside the transaction, since another connection may have migrated the file
    // after apply_schema looked.
    auto exists = database::table_exists(connection, "user_frequency");
    if (!exists) return std::unexpected(exists.error());
    if (!*exists) return {};
    auto has_tl = database::has_column(connection, "user_frequency", "tl");
    if (!has_tl) return std::unexpected(has_tl.error());
    if (*has_tl) return {};
    if (auto made = connection.exec(kCreateMigrationTable); !made) return made;
    // A row (7, word, count 3) becomes (7, word, '', count 3). The old table must be dropped
    // before the rename frees its name.
    return connection.exec(
        "INSERT INTO user_frequency_pairkey_migrate (id, word, tl, count, last_used, created_at) "
        "SELECT id, word, '', count, last_used, created_at FROM user_frequency;"
        "DROP TABLE user_frequency;"
        "ALTER TABLE user_frequency_pairkey_migrate RENAME TO user_frequency;");
  });
}

}  // namespace

sqlite::Result<> apply_schema(sqlite::Connection& connection) {
  auto exists = database::table_exists(connection, "user_frequency");
  if (!exists) return std::unexpected(exists.error());
  if (*exists) {
    auto has_tl = database::has_column(connection, "user_frequency", "tl");
    if (!has_tl) return std::unexpected(has_tl.error());
    if (!*has_tl) {
      if (auto migrated = migrate_to_reading_key(connection); !migrated) return migrated;
    }
  }
  if (auto made = connection.exec(kCreateTable); !made) return made;
  // Comes after the migration, because dropping the old table drops its indexes too.
  if (auto indexed = connection.exec(
          "CREATE INDEX IF NOT EXISTS idx_count ON user_frequency(count DESC);"
          "CREATE INDEX IF NOT EXISTS idx_last_used ON user_frequency(last_used DESC);");
      !indexed) {
    return indexed;
  }
  // The same 2 as in kSchema in frequency.cpp; change both together.
  return database::set_user_version(connection, 2);
}

// Reads by position, so queries must select word, tl, count and milliseconds in that order.
sqlite::Result<FrequencyRow> decode_row(const sqlite::Statement& row) {
  FrequencyRow decoded;
  auto word = row.text(0);
  if (!word) return std::unexpected(word.error());
  auto tl = row.text(1);
  if (!tl) return std::unexpected(tl.error());
  auto count = row.integer(2);
  if (!count) return std::unexpected(count.error());
  // A time an old file left NULL or unreadable is "never used": one such row must not fail
  // every read that meets it (the export, the boosts of each list holding the word).
  std::int64_t last_used_ms = 0;
  // For text it can't parse, strftime gives NULL, which stays NULL through the cast and the
  // multiplication.
  if (!row.is_null(3)) {
    auto last_used = row.integer(3);
    if (!last_used) return std::unexpected(last_used.error());
    last_used_ms = *last_used;
  }
  return FrequencyRow{std::move(*word), std::move(*tl), *count, last_used_ms};
}

}  // namespace hoana::userdata::frequency
