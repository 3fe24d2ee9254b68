/*
 * Stores phrases with their readings in an SQLite table, files each under the search keys derived
 * from its reading, and answers lookups by key from memory where it can. Learning and touching are
 * queued writes that pass through write_keeping, which then runs the function made by refile_keys
 * so that the kept answers follow the file. A lookup first tries the kept keys and answers, and
 * only then reads the two tables, offering the result back for keeping. Phrase rows and key rows
 * are tied by phrase_id alone, so whatever deletes phrases must delete their keys too.
 */
#include "engine/userdata/learned_phrases.h"

#include "engine/userdata/kept_write.h"
#include "engine/userdata/schema_probes.h"
#include "engine/userdata/table_jobs.h"
#include "engine/userdata/transaction.h"

namespace hoana::userdata::learned_phrases {

namespace {

using database::UserDataDatabaseError;

// apply_schema ends by setting the user version to 1, the same number as given here.
constexpr database::SchemaDescription kSchema{&apply_schema, 1, true};

// Phrases other than ?1 beyond the best (limit - 1) of them.
constexpr std::string_view kPruned =
    "SELECT id FROM learned_phrases WHERE id <> ?1 "
    "ORDER BY learn_count DESC, updated_at DESC, id ASC LIMIT -1 OFFSET ?2";

// Reads columns by position: hanzi, roman, learn_count. Both queries that use it, in read_matching
// and all_rows, have to select in that order.
sqlite::Result<LearnedPhraseRow> decode_phrase(const sqlite::Statement& row) {
  auto hanzi = row.text(0);
  if (!hanzi) return std::unexpected(hanzi.error());
  auto roman = row.text(1);
  if (!roman) return std::unexpected(roman.error());
  auto count = row.integer(2);
  if (!count) return std::unexpected(count.error());
  return LearnedPhraseRow{std::move(*hanzi), std::move(*roman), *count};
}

// Most keys typed file no phrase: an index probe answers them without the ranked query,
// whose ORDER BY opens a temporary B-tree on every run.
sqlite::Result<bool> any_phrase_filed(sqlite::Connection& reader, const CustomSearchKey& key) {
  // The three comparisons match the columns of idx_lsk_lookup, and LIMIT 1 stops at the first
  // entry, so the cost does not grow with the phrases under a key.
  auto probe = reader.cached(
      "SELECT 1 FROM learned_search_key WHERE family = ?1 AND form = ?2 AND key = ?3 LIMIT 1");
  if (!probe) return std::unexpected(probe.error());
  if (auto bound = database::bind_texts(**probe, {key.family, key.form, key.key}); !bound) {
    return std::unexpected(bound.error());
  }
  auto row = (*probe)->step();
  // Reset at once: a statement left on its row would hold the read transaction open.
  (*probe)->reset();
  return row;
}

// The row an upsert ended on, with its count after the write. A count of 1 marks a row inserted
// just now, since a repeat raises a stored count of 1 or more to at least 2.
struct Learned {
  std::int64_t id = 0;
  std::int64_t learn_count = 0;
};

sqlite::Result<Learned> upsert_phrase(sqlite::Connection& writer, std::string_view hanzi,
                                      std::string_view roman) {
  // The conflict target relies on UNIQUE(hanzi, roman) in the schema. The count saturates: 999999
  // becomes 1000000 and stays there, the same number as kLearnCountCeiling.
  auto upsert = writer.cached(
      "INSERT INTO learned_phrases (roman, hanzi, learn_count, updated_at) "
      "VALUES (?1, ?2, 1, CURRENT_TIMESTAMP) ON CONFLICT(hanzi, roman) DO UPDATE SET "
      "learn_count = MIN(learn_count + 1, 1000000), updated_at = CURRENT_TIMESTAMP "
      "RETURNING id, learn_count");
  if (!upsert) return std::unexpected(upsert.error());
  sqlite::Statement& statement = **upsert;
  // The SQL takes roman as ?1 and hanzi as ?2, the reverse of this function's parameters.
  if (auto bound = database::bind_texts(statement, {roman, hanzi}); !bound) {
    return std::unexpected(bound.error());
  }
  auto row = statement.step();
  if (!row) return std::unexpected(row.error());
  if (!*row) return std::unexpected(sqlite::SqliteError{1, "upsert returned no row"});
  // Both columns are read while the statement still stands on its row; the run below moves it off.
  auto id = statement.integer(0);
  auto count = statement.integer(1);
  if (!id) return std::unexpected(id.error());
  if (!count) return std::unexpected(count.error());
  Learned learned{*id, *count};
  // Finishes the statement so that the transaction can commit.
  if (auto rest = statement.run(); !rest) return std::unexpected(rest.error());
  return learned;
}

// Keeps the phrase kept_id and the best others up to limit. The keys go first because both deletes
// pick their phrases from learned_phrases: with the phrases gone, the subquery would no longer
// find them and their keys would stay behind.
sqlite::Result<> prune(sqlite::Connection& writer, std::int64_t kept_id, std::size_t limit) {
  // The spared phrase takes one of the places, so one fewer is skipped: a limit of 2000 gives
  // offset 1999, leaving 1999 others and the phrase itself. A limit of 0 would give a
  // wrapped-around number, so it is taken as offset 0, and only the spared phrase stays.
  const std::int64_t offset = limit == 0 ? 0 : static_cast<std::int64_t>(limit - 1);
  for (const std::string& sql :
       {"DELETE FROM learned_search_key WHERE phrase_id IN (" + std::string(kPruned) + ")",
        "DELETE FROM learned_phrases WHERE id IN (" + std::string(kPruned) + ")"}) {
    auto statement = writer.prepare(sql);
    if (!statement) return std::unexpected(statement.error());
    if (auto bound = statement->bind(1, kept_id); !bound) return bound;
    if (auto bound = statement->bind(2, offset); !bound) return bound;
    if (auto ran = statement->run(); !ran) return ran;
  }
  return {};
}

// The family, form, key order has to match the one every_filed_key uses, or lookups would miss the
// keys it read.
std::string filed_key(const CustomSearchKey& key) {
  return database::kept_key({key.family, key.form, key.key});
}

// After a phrase's write its keys file a phrase whose answers must be read again; after pruning
// nothing kept stands. A key marked that files nothing (a touch of a phrase never learned) only
// costs a read.
database::Applied<FiledKey> refile_keys(std::vector<CustomSearchKey> keys,
                                        std::shared_ptr<bool> pruned) {
  std::vector<std::string> changed;
  for (const CustomSearchKey& key : keys) changed.push_back(filed_key(key));
  return [changed = std::move(changed), pruned = std::move(pruned)](sqlite::Connection&) {
    // The flag is read here, when the writer runs this after the work, because the work sets it;
    // read while refile_keys itself ran it would still be false. A null pointer, as touch_phrase
    // passes, means nothing was pruned.
    return [changed, all = pruned && *pruned](FiledKeys::Values& values) {
      if (all) {
        values.clear();
        return;
      }
      // An entry without answers says that the key files something but has to be read. Erasing the
      // key instead would be wrong when the whole set is kept, since rows_matching then takes a
      // missing key to mean no phrases.
      for (const std::string& key : changed) values.insert_or_assign(key, FiledKey{});
    };
  };
}

// Every key that files a phrase, without answers; none when there are more than the whole may
// hold, of which no more are read.
sqlite::Result<std::optional<FiledKeys::Values>> every_filed_key(sqlite::Connection& reader) {
  // Asks for one row more than may be kept, so that a full set can be told from one too large. The
  // string is never destroyed, so the reference stays valid even during static destruction.
  static const std::string& kAll =
      *new std::string("SELECT DISTINCT family, form, key FROM learned_search_key LIMIT " +
                       std::to_string(kMostFiledKeys + 1));
  auto statement = reader.cached(kAll);
  if (!statement) return std::unexpected(statement.error());
  FiledKeys::Values keys;
  for (;;) {
    auto row = (*statement)->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) break;
    // Tested before the row is added: 32768 keys fit, and the arrival of row 32769 gives the set
    // up.
    if (keys.size() >= kMostFiledKeys) {
      (*statement)->reset();
      // Too many keys is a successful read with no value, distinct from a failed one.
      return std::optional<FiledKeys::Values>();
    }
    std::string texts[3];
    for (int column = 0; column < 3; ++column) {
      auto read = (*statement)->text(column);
      if (!read) return std::unexpected(read.error());
      texts[column] = std::move(*read);
    }
    keys.emplace(database::kept_key({texts[0], texts[1], texts[2]}), FiledKey{});
  }
  return std::optional(std::move(keys));
}

// Runs the cheap probe, then the ranked join only for a key that files something. The caller wraps
// both in one read transaction, so they see the same state of the file. The unique index
// idx_lsk_phrase lets a phrase stand only once under a key, so the join returns no phrase twice.
sqlite::Result<std::vector<LearnedPhraseRow>> read_matching(sqlite::Connection& reader,
                                                            const CustomSearchKey& key,
                                                            std::int64_t limit) {
  auto filed = any_phrase_filed(reader, key);
  if (!filed) return std::unexpected(filed.error());
  if (!*filed) return std::vector<LearnedPhraseRow>{};
  auto statement = reader.cached(
      "SELECT p.hanzi, p.roman, p.learn_count FROM learned_phrases p "
      "JOIN learned_search_key k ON k.phrase_id = p.id "
      "WHERE k.family = ?1 AND k.form = ?2 AND k.key = ?3 "
      "ORDER BY p.learn_count DESC, p.updated_at DESC LIMIT ?4");
  if (!statement) return std::unexpected(statement.error());
  if (auto bound = database::bind_texts(**statement, {key.family, key.form, key.key}); !bound) {
    return std::unexpected(bound.error());
  }
  if (auto bound = (*statement)->bind(4, limit); !bound) return std::unexpected(bound.error());
  return database::collect_rows(**statement, decode_phrase);
}

}  // namespace

// Each statement does nothing when its table or index exists, so running it again is harmless. The
// version is set only after all of them succeeded. No foreign key links the tables, so deleting a
// phrase does not remove its keys.
sqlite::Result<> apply_schema(sqlite::Connection& connection) {
  if (auto made = connection.exec(
          "CREATE TABLE IF NOT EXISTS learned_phrases (id INTEGER PRIMARY KEY, "
          "roman TEXT NOT NULL, hanzi TEXT NOT NULL, learn_count INTEGER NOT NULL DEFAULT 1, "
          "updated_at TEXT NOT NULL, UNIQUE(hanzi, roman));"
          "CREATE TABLE IF NOT EXISTS learned_search_key (phrase_id INTEGER NOT NULL, "
          "family TEXT NOT NULL, form TEXT NOT NULL, key TEXT NOT NULL);"
          "CREATE INDEX IF NOT EXISTS idx_lsk_lookup ON learned_search_key(family, form, key);"
          "CREATE UNIQUE INDEX IF NOT EXISTS idx_lsk_phrase "
          "ON learned_search_key(phrase_id, family, form, key);"
          "CREATE INDEX IF NOT EXISTS idx_learned_rank ON learned_phrases(learn_count, "
          "updated_at);");
      !made) {
    return made;
  }
  return database::set_user_version(connection, 1);
}

// Removes only the key rows and leaves the phrase itself. It opens no transaction, so a caller
// that also deletes the phrase needs its own around both; a phrase without keys is no error.
sqlite::Result<> delete_search_keys(sqlite::Connection& connection, std::int64_t phrase_id) {
  auto statement = connection.prepare("DELETE FROM learned_search_key WHERE phrase_id = ?1");
  if (!statement) return std::unexpected(statement.error());
  if (auto bound = statement->bind(1, phrase_id); !bound) return bound;
  return statement->run();
}

// kept_words_ is initialised in the header from database_.path(), so database_ has to stay
// declared before it.
LearnedPhraseStore::LearnedPhraseStore(std::filesystem::path path, database::JournalMode journal,
                                       std::shared_ptr<const SearchKeyFunction> search_keys,
                                       std::size_t phrase_limit)
    : database_(std::string(kStoreName), std::move(path), journal, kSchema),
      search_keys_(std::move(search_keys)),
      phrase_limit_(phrase_limit) {}

// Ignores an empty text or reading, and a reading that yields no keys, under which rows_matching
// could never find the phrase. The upsert, the filing of keys and the pruning share one
// transaction, so a failure in any of them leaves none behind.
void LearnedPhraseStore::learn_phrase(std::string_view hanzi, std::string_view roman) {
  if (hanzi.empty() || roman.empty()) return;
  std::vector<CustomSearchKey> keys = (*search_keys_)(roman);
  if (keys.empty()) return;
  // Shared between the work, which sets it when it prunes, and the update that runs after it.
  auto pruned = std::make_shared<bool>(false);
  // Made before the write is queued, because the keys are moved into the work below.
  auto applied = refile_keys(keys, pruned);
  database::write_keeping(
      database_,
      [hanzi = std::string(hanzi), roman = std::string(roman), keys = std::move(keys),
       limit = phrase_limit_, pruned](sqlite::Connection& writer) {
        return sqlite::in_transaction(writer, [&]() -> sqlite::Result<> {
          auto learned = upsert_phrase(writer, hanzi, roman);
          if (!learned) return std::unexpected(learned.error());
          // A phrase learned before keeps the keys it has.
          if (learned->learn_count != 1) return {};
          // A key derived twice from one reading meets the unique index and is ignored instead of
          // failing the write.
          auto insert = writer.cached(
              "INSERT OR IGNORE INTO learned_search_key (phrase_id, family, form, key) "
              "VALUES (?1, ?2, ?3, ?4)");
          if (!insert) return std::unexpected(insert.error());
          for (const CustomSearchKey& key : keys) {
            (*insert)->reset();
            if (auto bound = (*insert)->bind(1, learned->id); !bound) return bound;
            if (auto bound = (*insert)->bind(2, key.family); !bound) return bound;
            if (auto bound = (*insert)->bind(3, key.form); !bound) return bound;
            if (auto bound = (*insert)->bind(4, key.key); !bound) return bound;
            if (auto ran = (*insert)->run(); !ran) return ran;
          }
          // Counted after the insert, so the new phrase is included. With a limit of 2000, the
          // phrase that makes 2001 starts the pruning.
          auto count = sqlite::query_integer(writer, "SELECT COUNT(*) FROM learned_phrases");
          if (!count) return std::unexpected(count.error());
          if (*count <= static_cast<std::int64_t>(limit)) return {};
          *pruned = true;
          // The new phrase is spared by its id: with a count of 1 it would often rank among the
          // last and be dropped as soon as it was learned.
          return prune(writer, learned->id, limit);
        });
      },
      kept_, std::move(applied));
}

// A phrase that was never learned matches no row, and the write still succeeds. One UPDATE is
// atomic by itself, so no transaction is opened here.
void LearnedPhraseStore::touch_phrase(std::string_view hanzi, std::string_view roman) {
  if (hanzi.empty() || roman.empty()) return;
  database::write_keeping(
      database_,
      [hanzi = std::string(hanzi),
       roman = std::string(roman)](sqlite::Connection& writer) -> sqlite::Result<> {
        auto touch = writer.cached(
            "UPDATE learned_phrases SET learn_count = MIN(learn_count + 1, 1000000), "
            "updated_at = CURRENT_TIMESTAMP WHERE hanzi = ?1 AND roman = ?2");
        if (!touch) return std::unexpected(touch.error());
        if (auto bound = database::bind_texts(**touch, {hanzi, roman}); !bound) return bound;
        return (*touch)->run();
      },
      kept_,
      // The phrase's keys as it was learned with them, derived on the worker: the caller is the
      // commit of the typing path.
      [roman = std::string(roman), search_keys = search_keys_](sqlite::Connection& writer) {
        // Builds the update and calls it at once on this writer. The keys must be marked even
        // though the filing is unchanged, since the count and time that rank the phrase have
        // moved.
        return refile_keys((*search_keys)(roman), nullptr)(writer);
      });
}

// Works in three steps: load the set of all filed keys if that is possible, answer from what is
// kept, and otherwise query and keep the answer. An unavailable database gives an empty list, the
// same as a key with no phrases.
std::vector<LearnedPhraseRow> LearnedPhraseStore::rows_matching(const CustomSearchKey& key,
                                                                std::int64_t limit) {
  auto rows = database_.try_read(
      [&](sqlite::Connection& reader) -> sqlite::Result<std::vector<LearnedPhraseRow>> {
        FiledKeys::Pass kept = kept_->begin(reader);
        if (kept.may_keep_all()) {
          auto all = sqlite::in_read_transaction(reader, [&] { return every_filed_key(reader); });
          // A failed or unkeepable read is simply passed over; the lookup goes on with the single
          // key.
          if (all && kept.can_keep(reader)) kept.keep_all(std::move(*all));
        }
        std::string filed = filed_key(key);
        const FiledKey* known = kept.find(filed);
        // With every filed key kept, absence is itself the answer and no query runs.
        if (!known && kept.whole()) return std::vector<LearnedPhraseRow>{};
        if (known) {
          // Answers are kept per limit and match only exactly: rows read for a limit of 5 do not
          // serve a request for 10.
          for (const auto& [kept_limit, answer] : known->answers) {
            if (kept_limit == limit) return answer;
          }
        }
        auto fresh =
            sqlite::in_read_transaction(reader, [&] { return read_matching(reader, key, limit); });
        if (fresh && kept.can_keep(reader)) {
          // Starts from a copy of the known entry, so answers already kept for other limits
          // survive beside the new one.
          FiledKey entry = known ? *known : FiledKey{};
          entry.answers.emplace_back(limit, *fresh);
          kept.keep(std::move(filed), std::move(entry));
        }
        // The rows are returned whether or not they could be kept.
        return fresh;
      });
  return rows ? std::move(*rows) : std::vector<LearnedPhraseRow>{};
}

void LearnedPhraseStore::warm_reads() {
  // Any key reads every filed key when none are kept; no phrase is filed under an empty one.
  (void)rows_matching(CustomSearchKey{"tl", phonetics::custom_search::kFormNum, ""}, 1);
  (void)word_stock(database::KeptWordStock::Caller::OffTheKeys);
}

// Only a failed or refused read falls back to the last stock. A null stock from a read that went
// through counts as an answer and is returned as null.
database::KeptWordStock::Stock LearnedPhraseStore::word_stock(
    database::KeptWordStock::Caller caller) {
  auto stock = database_.try_read([&](sqlite::Connection& reader) {
    return sqlite::Result<database::KeptWordStock::Stock>(kept_words_.stock(reader, caller));
  });
  return stock ? std::move(*stock) : kept_words_.last();
}

std::optional<std::vector<LearnedPhraseRow>> LearnedPhraseStore::all_rows() {
  // Lets phrases learned or touched just before, whose writes are still queued, show up in the
  // list.
  database_.wait_for_queued_writes();
  return database_.try_read(
      [](sqlite::Connection& reader) -> sqlite::Result<std::vector<LearnedPhraseRow>> {
        auto statement = reader.cached(
            "SELECT hanzi, roman, learn_count FROM learned_phrases "
            "ORDER BY learn_count DESC, updated_at DESC, id ASC");
        if (!statement) return std::unexpected(statement.error());
        return database::collect_rows(**statement, decode_phrase);
      });
}

// Empties both tables in one transaction, so no key outlives its phrase. VACUUM has to follow
// outside it, as SQLite refuses to run it within a transaction; its result is ignored because the
// rows are gone by then.
std::expected<void, UserDataDatabaseError> LearnedPhraseStore::delete_all() {
  return database_.perform(
      [](sqlite::Connection& writer) -> std::expected<void, UserDataDatabaseError> {
        auto emptied = sqlite::in_transaction(writer, [&] {
          return writer.exec("DELETE FROM learned_search_key; DELETE FROM learned_phrases;");
        });
        if (!emptied) return database::from_sqlite(std::move(emptied));
        (void)writer.exec("VACUUM;");
        return {};
      });
}

}  // namespace hoana::userdata::learned_phrases
