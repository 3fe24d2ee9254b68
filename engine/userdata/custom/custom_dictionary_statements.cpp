/*
 * Turns a database file into the current custom dictionary layout, then offers the small steps
 * from which larger writes are built. apply_schema comes first, since the rest expects the tables
 * and columns it leaves. An entry is one row plus a set of search keys that carry its id:
 * write_row stores the row and hands on to replace_search_keys, which clears the old set through
 * delete_search_keys before it inserts the new one. The first SQL error ends a function and goes
 * back to the caller, who must roll back, as earlier steps may already have written.
 */
#include "engine/userdata/custom/custom_dictionary_statements.h"

#include <algorithm>
#include <tuple>

#include "engine/userdata/custom/custom_dictionary_sql.h"
#include "engine/userdata/schema_probes.h"
#include "engine/userdata/table_jobs.h"
#include "engine/userdata/transaction.h"

namespace hoana::userdata::custom_dictionary {

namespace {

constexpr std::string_view kTable = "custom_dictionary";

// Drops what the learned-entry layout left: the pair index (SQLite refuses to drop an indexed
// column), the learned rows with their keys, and both columns.
sqlite::Result<> migrate_learned_layout(sqlite::Connection& connection) {
  // The index goes before either column is looked for, whether or not they exist. The caller runs
  // this function in one transaction, so a failure at a later step brings the index back too.
  if (auto dropped = connection.exec(sql::kDropLearnedPairIndex); !dropped) return dropped;
  auto origin = database::has_column(connection, kTable, "origin");
  if (!origin) return std::unexpected(origin.error());
  // The two columns are probed apart, so a file that has only one of them, say learn_count without
  // origin, still ends with neither. The list runs in order: both deletes finish before origin is
  // dropped.
  if (*origin) {
    for (std::string_view step :
         {sql::kDeleteLearnedKeys, sql::kDeleteLearnedEntries, sql::kDropOrigin}) {
      if (auto done = connection.exec(step); !done) return done;
    }
  }
  auto learn_count = database::has_column(connection, kTable, "learn_count");
  if (!learn_count) return std::unexpected(learn_count.error());
  if (*learn_count) return connection.exec(sql::kDropLearnCount);
  return {};
}

}  // namespace

sqlite::Result<> apply_schema(sqlite::Connection& connection) {
  if (auto created = connection.exec(sql::kSchema); !created) return created;
  // Asked after the schema has run, so that there is an index to ask about. An index that already
  // holds entry_id gives 0 and skips the rebuild, so later opens do not pay for it again.
  auto lacks_entry_id = sqlite::query_integer(connection, sql::kLookupIndexLacksEntryId);
  if (!lacks_entry_id) return std::unexpected(lacks_entry_id.error());
  if (*lacks_entry_id != 0) {
    auto rebuilt = sqlite::in_transaction(
        connection, [&] { return connection.exec(sql::kRebuildLookupIndex); });
    if (!rebuilt) return rebuilt;
  }
  auto origin = database::has_column(connection, kTable, "origin");
  if (!origin) return std::unexpected(origin.error());
  // Either column alone makes the file obsolete, and learn_count is looked up only when origin is
  // absent. A current file returns without opening a migration transaction.
  bool obsolete = *origin;
  if (!obsolete) {
    auto learn_count = database::has_column(connection, kTable, "learn_count");
    if (!learn_count) return std::unexpected(learn_count.error());
    obsolete = *learn_count;
  }
  if (!obsolete) return {};
  return sqlite::in_transaction(connection, [&] { return migrate_learned_layout(connection); });
}

sqlite::Result<CustomDictionaryRow> decode_row(const sqlite::Statement& statement) {
  CustomDictionaryRow row;
  // The position in this array is the column number, so it must keep the order of the queries
  // whose rows come here: column 2, for example, lands in hanzi. A further field needs a larger
  // loop bound as well as a new entry.
  std::string* columns[] = {&row.id, &row.roman, &row.hanzi, &row.created_at, &row.updated_at};
  for (int i = 0; i < 5; ++i) {
    auto text = statement.text(i);
    if (!text) return std::unexpected(text.error());
    *columns[i] = std::move(*text);
  }
  return row;
}

sqlite::Result<> write_row(sqlite::Connection& connection, const CustomDictionaryRow& row,
                           std::span<const CustomSearchKey> keys) {
  // Bulk imports write thousands of rows in one job, so the statement is kept prepared.
  auto statement = connection.cached(std::string(sql::kWriteRow));
  if (!statement) return std::unexpected(statement.error());
  if (auto bound = database::bind_texts(
          **statement, {row.id, row.roman, row.hanzi, row.created_at, row.updated_at});
      !bound) {
    return bound;
  }
  if (auto written = (*statement)->run(); !written) return written;
  // The row is new by now, but any stored keys are still those of its former reading. Outside a
  // transaction, a failure here could leave the entry to be found under the wrong text.
  return replace_search_keys(connection, row.id, keys);
}

sqlite::Result<> replace_search_keys(sqlite::Connection& connection, std::string_view id,
                                     std::span<const CustomSearchKey> keys) {
  // Deleting first keeps keys that the new reading no longer yields from lingering. An empty span
  // therefore leaves the entry with no keys at all.
  if (auto deleted = delete_search_keys(connection, id); !deleted) return deleted;
  auto statement = connection.cached(std::string(sql::kInsertKey));
  if (!statement) return std::unexpected(statement.error());
  for (const CustomSearchKey& key : keys) {
    (*statement)->reset();
    if (auto bound = database::bind_texts(**statement, {id, key.family, key.form, key.key});
        !bound) {
      return bound;
    }
    if (auto inserted = (*statement)->run(); !inserted) return inserted;
  }
  return {};
}

sqlite::Result<> delete_search_keys(sqlite::Connection& connection, std::string_view id) {
  auto statement = connection.cached(std::string(sql::kDeleteKeys));
  if (!statement) return std::unexpected(statement.error());
  if (auto bound = (*statement)->bind(1, id); !bound) return bound;
  return (*statement)->run();
}

sqlite::Result<bool> holds_search_keys(sqlite::Connection& connection, std::string_view id,
                                       std::span<const CustomSearchKey> keys) {
  auto statement = connection.cached(std::string(sql::kEntryKeys));
  if (!statement) return std::unexpected(statement.error());
  if (auto bound = (*statement)->bind(1, id); !bound) return std::unexpected(bound.error());
  using Key = std::tuple<std::string, std::string, std::string>;
  std::vector<Key> stored;
  for (;;) {
    auto row = (*statement)->step();
    // Once stepping has begun, every way out resets the statement: it is cached and outlives this
    // call, so an unfinished read would stay open on the connection.
    if (!row) {
      (*statement)->reset();
      return std::unexpected(row.error());
    }
    if (!*row) break;
    auto family = (*statement)->text(0);
    auto form = (*statement)->text(1);
    auto key = (*statement)->text(2);
    if (!family || !form || !key) {
      (*statement)->reset();
      // Reports the first column that failed, in the order they were read.
      return std::unexpected(!family ? family.error() : !form ? form.error() : key.error());
    }
    stored.emplace_back(std::move(*family), std::move(*form), std::move(*key));
  }
  (*statement)->reset();
  // Different counts can never match, so the copying and sorting are skipped.
  if (stored.size() != keys.size()) return false;
  std::vector<Key> wanted;
  wanted.reserve(keys.size());
  for (const CustomSearchKey& key : keys) {
    wanted.emplace_back(std::string(key.family), std::string(key.form), key.key);
  }
  // With both lists sorted, order no longer matters but repeats do: stored {a, b} equals wanted
  // {b, a}, while {a, a} against {a, b} has the same size and still differs.
  std::ranges::sort(stored);
  std::ranges::sort(wanted);
  return stored == wanted;
}

sqlite::Result<bool> entry_exists(sqlite::Connection& connection, std::string_view id) {
  auto statement = connection.cached(std::string(sql::kEntryExists));
  if (!statement) return std::unexpected(statement.error());
  if (auto bound = (*statement)->bind(1, id); !bound) return std::unexpected(bound.error());
  auto found = (*statement)->step();
  // A statement left on its row would keep a read snapshot open past the caller's commit.
  (*statement)->reset();
  // The step's result is passed on whole: true for a row, false for none, or its error.
  return found;
}

sqlite::Result<std::size_t> entry_count(sqlite::Connection& connection) {
  auto count = sqlite::query_integer(connection, sql::kEntryCount);
  if (!count) return std::unexpected(count.error());
  return static_cast<std::size_t>(*count);
}

sqlite::Result<std::vector<EntryRoman>> entry_romans(sqlite::Connection& connection) {
  auto statement = connection.prepare(sql::kEntryRomans);
  if (!statement) return std::unexpected(statement.error());
  // The lambda gives up at the first column that fails, so a half-filled entry is never returned.
  return database::collect_rows(*statement,
                                [](const sqlite::Statement& s) -> sqlite::Result<EntryRoman> {
                                  auto id = s.text(0);
                                  if (!id) return std::unexpected(id.error());
                                  auto roman = s.text(1);
                                  if (!roman) return std::unexpected(roman.error());
                                  return EntryRoman{std::move(*id), std::move(*roman)};
                                });
}

}  // namespace hoana::userdata::custom_dictionary
