/*
 * Defines the tables of the word list and hands them to the store's database. The constructor
 * passes kSchema, which carries apply_schema, on to the database object that queues the open.
 * apply_schema creates what is missing, then looks for two obsolete columns and calls
 * drop_obsolete_layout only if one is there.
 */
#include "engine/userdata/custom_dictionary.h"

#include "engine/userdata/schema_probes.h"
#include "engine/userdata/transaction.h"

namespace hoana::userdata::custom_dictionary {

namespace {

// Newest layout accepted; the takeover upgrades record their progress in user_version.
constexpr database::SchemaDescription kSchema{&apply_schema, 10, false};

// Runs as one transaction, so a failure cannot leave rows deleted but columns in place. The index
// goes first because SQLite refuses to drop a column that an index still uses.
sqlite::Result<> drop_obsolete_layout(sqlite::Connection& connection) {
  return sqlite::in_transaction(connection, [&]() -> sqlite::Result<> {
    if (auto dropped = connection.exec("DROP INDEX IF EXISTS idx_custom_learned_pair"); !dropped) {
      return dropped;
    }
    auto origin = database::has_column(connection, "custom_dictionary", "origin");
    if (!origin) return std::unexpected(origin.error());
    if (*origin) {
      // The order matters: keys are found through the origin of their entries, so deleting the
      // entries first would strand the keys. The column goes last, as both deletions read it.
      if (auto removed = connection.exec("DELETE FROM custom_search_key WHERE entry_id IN "
                                         "(SELECT id FROM custom_dictionary WHERE origin = 1);"
                                         "DELETE FROM custom_dictionary WHERE origin = 1;"
                                         "ALTER TABLE custom_dictionary DROP COLUMN origin;");
          !removed) {
        return removed;
      }
    }
    // Checked separately from origin, so a file that has only one of the two columns is handled
    // too.
    auto learn_count = database::has_column(connection, "custom_dictionary", "learn_count");
    if (!learn_count) return std::unexpected(learn_count.error());
    if (*learn_count)
      return connection.exec("ALTER TABLE custom_dictionary DROP COLUMN learn_count");
    return {};
  });
}

}  // namespace

// Can be run again on a finished file, as IF NOT EXISTS skips what is there. That also leaves an
// older table with its extra columns, hence the probes afterwards.
sqlite::Result<> apply_schema(sqlite::Connection& connection) {
  if (auto made = connection.exec(
          "CREATE TABLE IF NOT EXISTS custom_dictionary (id TEXT PRIMARY KEY, "
          "roman TEXT NOT NULL, hanzi TEXT NOT NULL, "
          "created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP, "
          "updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP);"
          "CREATE INDEX IF NOT EXISTS idx_custom_roman ON custom_dictionary(roman);"
          "CREATE TABLE IF NOT EXISTS custom_search_key (entry_id TEXT NOT NULL, "
          "family TEXT NOT NULL, form TEXT NOT NULL, key TEXT NOT NULL);"
          "CREATE INDEX IF NOT EXISTS idx_csk_lookup ON custom_search_key(family, form, key);"
          "CREATE INDEX IF NOT EXISTS idx_csk_entry ON custom_search_key(entry_id);");
      !made) {
    return made;
  }
  auto origin = database::has_column(connection, "custom_dictionary", "origin");
  if (!origin) return std::unexpected(origin.error());
  bool obsolete = *origin;
  if (!obsolete) {
    auto learn_count = database::has_column(connection, "custom_dictionary", "learn_count");
    if (!learn_count) return std::unexpected(learn_count.error());
    obsolete = *learn_count;
  }
  return obsolete ? drop_obsolete_layout(connection) : sqlite::Result<>{};
}

// Touches no file; that waits until open() queues the job.
CustomDictionaryStore::CustomDictionaryStore(
    std::filesystem::path path, database::JournalMode journal,
    std::shared_ptr<const learned_phrases::SearchKeyFunction> search_keys, std::size_t max_entries)
    : database_(std::string(kStoreName), std::move(path), journal, kSchema),
      search_keys_(std::move(search_keys)),
      max_entries_(max_entries) {}

}  // namespace hoana::userdata::custom_dictionary
