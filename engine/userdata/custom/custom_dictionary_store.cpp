/*
 * Answers keystrokes from memory where it can and from the database where it must, and runs the
 * settings side's reads and writes as jobs. A key first meets may_have_hits, which can rule out a
 * match from stored_keys_ alone, then kept_keystroke_rows_, and last the kept keys or ranked_hits.
 * The stored keys belong to one commit stamp and are used only while the reader reports that
 * stamp. A write runs in one transaction and then calls read_kept_again, so that a background read
 * of the new state starts at once.
 */
#include "engine/userdata/custom/custom_dictionary_store.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/phonetics/api.h"
#include "engine/text/caches.h"
#include "engine/text/text_map.h"
#include "engine/userdata/custom/custom_dictionary_sql.h"
#include "engine/userdata/custom/custom_dictionary_statements.h"
#include "engine/userdata/custom/entry_text.h"
#include "engine/userdata/custom/like_patterns.h"
#include "engine/userdata/table_jobs.h"
#include "engine/userdata/transaction.h"
#include "engine/userdata/white_space.h"
#include "engine/userdata/worker.h"

namespace hoana::userdata::custom_dictionary {

namespace {

using sqlite::Connection;
using sqlite::Statement;
// Carries the store's own error type, unlike sqlite::Result: code that crosses from one to the
// other rewraps the error in std::unexpected, which converts it.
template <typename T = void>
using Result = CustomDictionaryStore::Result<T>;

sqlite::Result<std::vector<CustomDictionaryRow>> collect(Statement& statement) {
  return database::collect_rows(statement, decode_row);
}

// Parameters 1 to 3 take the query as it is, 4 the limit and 5 a LIKE pattern; the numbers must
// agree with the query in rows_matching. For the key ta the pattern is ta%. The key is escaped
// before the % is added, so that a % in the typed text stands for itself.
sqlite::Result<> bind_query(Statement& statement, const CustomSearchKey& query,
                            std::int64_t limit) {
  if (auto bound = database::bind_texts(statement, {query.family, query.form, query.key}); !bound) {
    return bound;
  }
  if (auto bound = statement.bind(4, limit); !bound) return bound;
  return statement.bind(5, escaped_for_like(query.key) + "%");
}

// Never destroyed: a store worker may still use it while the process exits.
const std::string& one_row() {
  static const std::string& kRow = *new std::string(sql::kOneRow);
  return kRow;
}

// Each entry ranked by its shortest matching key, then by reading and id, and cut at the
// limit (a negative one means none). The limit counts rows: a key whose entry is gone gives no
// row and takes no place. Rows are read shortest key first, and reading stops once the limit
// is reached with every entry of the last length read, so the cut sees all of its ties.
sqlite::Result<std::vector<CustomDictionaryRow>> ranked_hits(Connection& reader,
                                                             const CustomSearchKey& query,
                                                             std::int64_t limit) {
  // Zero has to leave here: the loop below reads ranked.back() as soon as ranked holds as many
  // rows as the limit, and with a limit of 0 it would still be empty.
  if (limit == 0) return std::vector<CustomDictionaryRow>{};
  // Never destroyed: a store worker may still use them while the process exits.
  static const std::string& kHits = *new std::string(sql::kKeystrokeHits);
  auto hits = reader.cached(kHits);
  if (!hits) return std::unexpected(hits.error());
  if (auto bound = database::bind_texts(**hits, {query.family, query.form, query.key}); !bound) {
    return std::unexpected(bound.error());
  }
  if (auto bound = (*hits)->bind(4, escaped_for_like(query.key) + "%"); !bound) {
    return std::unexpected(bound.error());
  }
  hoana::text::TextMap<std::int64_t> shortest;
  for (;;) {
    auto row = (*hits)->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) break;
    auto id = (*hits)->text(0);
    if (!id) return std::unexpected(id.error());
    auto length = (*hits)->integer(1);
    if (!length) return std::unexpected(length.error());
    // An entry can match through several keys and keeps the smallest length: a hit of 5 followed
    // by one of 3 leaves 3.
    auto [at, fresh] = shortest.try_emplace(std::move(*id), *length);
    if (!fresh) at->second = std::min(at->second, *length);
  }
  // The views point into the keys of shortest, so that map must stay unchanged until the loop
  // below has bound them.
  std::vector<std::pair<std::int64_t, std::string_view>> by_length;
  by_length.reserve(shortest.size());
  for (const auto& [id, length] : shortest) by_length.emplace_back(length, id);
  std::sort(by_length.begin(), by_length.end());
  // Without a limit, the number of matched entries serves as one, since no more rows than that are
  // wanted.
  const std::size_t most = limit < 0 ? by_length.size() : static_cast<std::size_t>(limit);
  std::vector<std::pair<std::int64_t, CustomDictionaryRow>> ranked;
  auto one = reader.cached(one_row());
  if (!one) return std::unexpected(one.error());
  for (std::size_t at = 0; at < by_length.size(); ++at) {
    const auto [length, id] = by_length[at];
    // With a limit of 2 and lengths 1, 2, 2, 3, the limit is reached after the second entry, yet
    // the third is read because its length ties with the last one; the 3 then ends the loop. The
    // ties must be complete, as by_length orders them by id while the final order puts the reading
    // first.
    if (ranked.size() >= most && length != ranked.back().first) break;
    (*one)->reset();
    if (auto bound = (*one)->bind(1, id); !bound) return std::unexpected(bound.error());
    auto found = collect(**one);
    if (!found) return std::unexpected(found.error());
    for (CustomDictionaryRow& row : *found) ranked.emplace_back(length, std::move(row));
  }
  // The id settles the last tie, so entries with the same length and reading keep one fixed order.
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    if (a.second.roman != b.second.roman) return a.second.roman < b.second.roman;
    return a.second.id < b.second.id;
  });
  std::vector<CustomDictionaryRow> rows;
  rows.reserve(std::min(ranked.size(), most));
  for (std::size_t i = 0; i < ranked.size() && i < most; ++i) {
    rows.push_back(std::move(ranked[i].second));
  }
  return rows;
}

// Keys for every entry the store can hold, each reading with at most this many keys; a file
// with more is read key by key.
constexpr std::size_t kMostKeysPerEntry = 16;
// 30000 entries with 16 keys each make 480000 keys.
constexpr std::size_t kMostStoredKeys = kMaxEntries * kMostKeysPerEntry;

// Every search key of the file with its entry's id and reading; none when there are more than
// kMostStoredKeys. Keys in the lookup index's order, so that they come sorted.
sqlite::Result<std::optional<StoredKeys>> every_search_key(Connection& reader) {
  static const std::string& kEntries =
      *new std::string("SELECT id, roman, hanzi FROM custom_dictionary");
  // One row past the most is asked for, to tell a file with exactly 480000 keys from one with
  // more: if row 480001 comes, the check in the loop below trips.
  static const std::string& kAll = *new std::string(
      "SELECT family, form, key, entry_id FROM custom_search_key ORDER BY family, form, key "
      "LIMIT " +
      std::to_string(kMostStoredKeys + 1));
  StoredKeys keys;
  // Both queries must see the same state of the file, or a key could name an entry that the first
  // one never gave. The callers wrap this function in a read transaction for that reason.
  auto entries = reader.cached(kEntries);
  if (!entries) return std::unexpected(entries.error());
  for (;;) {
    auto row = (*entries)->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) break;
    auto id = (*entries)->text(0);
    // A failed column is handed down the chain, so hanzi ends up holding the first error and one
    // check covers all three. The four columns of a key below are read the same way.
    auto roman = id ? (*entries)->text(1) : id;
    auto hanzi = roman ? (*entries)->text(2) : roman;
    if (!hanzi) return std::unexpected(hanzi.error());
    keys.add_entry(*id, *roman, *hanzi);
  }
  auto statement = reader.cached(kAll);
  if (!statement) return std::unexpected(statement.error());
  std::size_t count = 0;
  for (;;) {
    auto row = (*statement)->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) break;
    // The statement is left half-read here, so it is reset. The empty optional is a success that
    // means too many keys, which callers must keep apart from an error.
    if (++count > kMostStoredKeys) {
      (*statement)->reset();
      return std::optional<StoredKeys>();
    }
    auto family = (*statement)->text(0);
    auto form = family ? (*statement)->text(1) : family;
    auto key = form ? (*statement)->text(2) : form;
    auto entry = key ? (*statement)->text(3) : key;
    if (!entry) return std::unexpected(entry.error());
    keys.add(*family, *form, *key, *entry);
  }
  // The set is handed out only after finish, once the last key is in.
  keys.finish();
  return std::optional(std::move(keys));
}

}  // namespace

// Takes the entry for a new one: once the dictionary is full, an id already stored would be
// refused too, so upsert looks for it first. With a maximum of 30000, a count of 29999 lets the
// row in and 30000 does not. The count and the write need the same transaction, so that no other
// write comes between them.
Result<> write_if_room(sqlite::Connection& writer, const CustomDictionaryRow& row,
                       std::span<const CustomSearchKey> keys, std::size_t maximum) {
  auto count = entry_count(writer);
  if (!count) return std::unexpected(count.error());
  if (*count >= maximum) return std::unexpected(CustomDictionaryError::full(maximum));
  if (auto written = write_row(writer, row, keys); !written) {
    return std::unexpected(written.error());
  }
  return {};
}

void CustomDictionaryStore::read_keys_later(sqlite::CommitStamp stamp) {
  KeyReading& reading = key_reading_;
  // A look without the lock, so that a key never waits for a read in progress. The request is then
  // dropped, not queued; a later key that finds its stamp still unread asks again.
  if (!reading.done.load(std::memory_order_acquire)) return;
  std::lock_guard lock(reading.mutex);
  // Asked from a writer's caller as well as from the keys: another may have begun a read since
  // the look above, and its thread needs the lock to end.
  if (!reading.done.load(std::memory_order_acquire) || reading.stamp == stamp) return;
  // A thread that has ended stays joinable until joined. Joining with the lock held cannot
  // deadlock here, as the thread sets done under this same lock and does not take it again.
  if (reading.thread.joinable()) reading.thread.join();
  // The stamp is noted before the read begins and stays after its result is taken, which is what
  // stops a second read for the same commit.
  reading.stamp = stamp;
  reading.read.reset();
  reading.done.store(false, std::memory_order_release);
  reading.thread = std::jthread([this, stamp] {
    database::yield_to_the_keys();
    // The outer optional stays empty when the read failed or a commit overtook it; the inner one
    // is empty when the read succeeded but found too many keys.
    std::optional<std::optional<StoredKeys>> read;
    auto connection = Connection::open(database_.path(), sqlite::OpenMode::ReadOnly);
    // This connection may already see a later commit than the one asked for, and then nothing is
    // read under the old stamp.
    if (connection && connection->commit_stamp() == stamp) {
      auto all =
          sqlite::in_read_transaction(*connection, [&] { return every_search_key(*connection); });
      // Keys read across a commit belong to no one stamp.
      if (all && connection->commit_stamp() == stamp) read = std::move(*all);
    }
    KeyReading& into = key_reading_;
    std::lock_guard kept(into.mutex);
    // A failed read is not begun again under the same stamp: keys ask the file meanwhile, and
    // a commit's new stamp reads again.
    into.read = std::move(read);
    into.done.store(true, std::memory_order_release);
  });
}

void CustomDictionaryStore::read_kept_again() {
  if (!hoana::text::caches_on()) return;
  struct Written {
    std::optional<sqlite::CommitStamp> stamp;
    std::size_t rows = 0;
  };
  // A job of its own after the write's, so the stamp it takes covers that write. The caller waits
  // for this short job, but not for the reads begun below.
  auto written = database_.perform([](Connection& writer) -> Result<Written> {
    auto rows = entry_count(writer);
    if (!rows) return std::unexpected(rows.error());
    return Written{writer.commit_stamp(), *rows};
  });
  // Without a stamp the reads could not be tied to a state of the file. A later key then finds its
  // kept keys out of date in may_have_hits and starts the read from there.
  if (!written || !written->stamp) return;
  read_keys_later(*written->stamp);
  kept_words_.read_later(written->stamp, written->rows);
}

// True is the answer in doubt: it costs a query of the file, while a wrong false would hide an
// entry. A failed read, a missing stamp and keys not read yet therefore all give true. It must run
// under the reader's lock, which guards stored_keys_.
bool CustomDictionaryStore::may_have_hits(Connection& reader, const CustomSearchKey& query,
                                          bool read_here) {
  // With the caches off every key asks the file, the answer the kept keys stand for.
  if (!hoana::text::caches_on()) return true;
  const std::optional<sqlite::CommitStamp> stamp = reader.commit_stamp();
  if (!stamp || stored_keys_.too_many) return true;
  if (stored_keys_.stamp != stamp) {
    // The stamp is cleared first and set again only once the new keys are in place, so no early
    // return leaves it vouching for keys of another commit.
    stored_keys_.stamp.reset();
    std::optional<std::optional<StoredKeys>> all;
    if (read_here) {
      auto read = sqlite::in_read_transaction(reader, [&] { return every_search_key(reader); });
      if (!read) return true;
      // Keys read across a commit belong to no one stamp.
      if (reader.commit_stamp() != stamp) return true;
      all = std::move(*read);
    } else {
      {
        std::lock_guard lock(key_reading_.mutex);
        // Taken under the mutex because the reading thread writes here. An optional that was moved
        // from still counts as filled, hence the reset on the next line: without it, an emptied
        // set could be adopted later.
        if (key_reading_.stamp == stamp && key_reading_.read) all = std::move(key_reading_.read);
        if (all) key_reading_.read.reset();
      }
      if (!all) {
        // This key is answered by the file. A read already made or tried for the stamp is not
        // begun again.
        read_keys_later(*stamp);
        return true;
      }
    }
    if (!*all) {
      // The old keys are let go, and since too_many is not cleared again, later calls leave early
      // and the file answers every key for as long as the store lives.
      stored_keys_ = {.stamp = std::nullopt, .keys = {}, .too_many = true};
      return true;
    }
    stored_keys_.keys = std::move(**all);
    stored_keys_.stamp = stamp;
  }
  // The hits' query: keys of the form that begin with the text, and abbreviations equal to it.
  const StoredKeys& keys = stored_keys_.keys;
  // For the typed text ta, a stored key tai of the query's form is enough, but an abbreviation tai
  // is not, as abbreviations must match whole.
  return keys.any_beginning(query.family, query.form, query.key) ||
         keys.contains(query.family, phonetics::custom_search::kFormAbbrev, query.key);
}

CustomDictionaryRow with_stored_roman(CustomDictionaryRow row) {
  row.roman = phonetics::api::tone_digits_to_marks(row.roman);
  return row;
}

// kept_words_ takes database_.path() in its default initializer, so database_ has to stay declared
// before it in the class.
CustomDictionaryStore::CustomDictionaryStore(std::filesystem::path path,
                                             database::JournalMode journal,
                                             std::shared_ptr<const SearchKeyFunction> search_keys,
                                             std::size_t maximum_entries)
    : database_(std::string(kName), std::move(path), journal,
                database::SchemaDescription{apply_schema, kNewestVersion, false}),
      search_keys_(std::move(search_keys)),
      maximum_entries_(maximum_entries) {}

std::vector<CustomDictionaryRow> CustomDictionaryStore::keystroke_rows(const CustomSearchKey& query,
                                                                       std::int64_t limit) {
  // Copies the list for callers that want their own. The shared pointer is never null, so it is
  // dereferenced without a check.
  return *shared_keystroke_rows(query, limit);
}

CustomDictionaryStore::SharedRows CustomDictionaryStore::shared_keystroke_rows(
    const CustomSearchKey& query, std::int64_t limit) {
  // Most keys find no entry: their answers share one empty list.
  static const SharedRows& kNone =
      *new SharedRows(std::make_shared<std::vector<CustomDictionaryRow>>());
  auto rows = database_.try_read([&](Connection& reader) -> sqlite::Result<SharedRows> {
    // A certain miss ends here, before a lookup key is built or anything is added to the kept
    // answers.
    if (!may_have_hits(reader, query, false)) return kNone;
    // The limit is part of the lookup key, because the same text asked for with 10 and with 50 can
    // have two different answers.
    std::string key =
        database::kept_key({query.family, query.form, query.key, std::to_string(limit)});
    return kept_keystroke_rows_.answer(reader, std::move(key), [&]() -> sqlite::Result<SharedRows> {
      // Keys kept for the file as it is rank the entries and give their rows, read in the
      // same transaction as the keys.
      if (hoana::text::caches_on() && stored_keys_.stamp &&
          stored_keys_.stamp == reader.commit_stamp()) {
        std::vector<CustomDictionaryRow> ranked =
            stored_keys_.keys.ranked_rows(query.family, query.form, query.key, limit);
        if (ranked.empty()) return kNone;
        return std::make_shared<const std::vector<CustomDictionaryRow>>(std::move(ranked));
      }
      auto hits = ranked_hits(reader, query, limit);
      if (!hits) return std::unexpected(hits.error());
      if (hits->empty()) return kNone;
      // As the kept keys give them: typing reads no timestamp.
      for (CustomDictionaryRow& row : *hits) row.created_at = row.updated_at = {};
      return std::make_shared<const std::vector<CustomDictionaryRow>>(std::move(*hits));
    });
  });
  return rows ? std::move(*rows) : kNone;
}

database::KeptWordStock::Stock CustomDictionaryStore::word_stock(
    database::KeptWordStock::Caller caller) {
  // The stock is wrapped in a result so that a null stock, which is an answer, stays distinct from
  // a read that could not run; only the latter falls back to the last stock.
  auto stock = database_.try_read([&](Connection& reader) {
    return sqlite::Result<database::KeptWordStock::Stock>(kept_words_.stock(reader, caller));
  });
  return stock ? std::move(*stock) : kept_words_.last();
}

// The answer of may_have_hits is thrown away: the call is made for the keys it leaves in
// stored_keys_. Its true argument reads them on the reader connection itself, where a key would
// start a background read. That holds the reader's lock for the whole read, so a key typed
// meanwhile finds the reader busy.
void CustomDictionaryStore::warm_reads() {
  (void)database_.try_read([&](Connection& reader) -> sqlite::Result<bool> {
    // Any query reads the keys when none are kept for the file as it is.
    return may_have_hits(reader, CustomSearchKey{"tl", phonetics::custom_search::kFormNum, "a"},
                         true);
  });
  (void)word_stock(database::KeptWordStock::Caller::OffTheKeys);
}

// Uses the reader connection as typing does, so a busy reader or a failed read gives an empty
// list, which the caller cannot tell from no match.
std::vector<CustomDictionaryRow> CustomDictionaryStore::rows_matching(const CustomSearchKey& query,
                                                                      std::int64_t limit) {
  auto rows = database_.try_read(
      [&](Connection& reader) -> sqlite::Result<std::vector<CustomDictionaryRow>> {
        auto statement = reader.cached(std::string(sql::kRowsMatching));
        if (!statement) return std::unexpected(statement.error());
        if (auto bound = bind_query(**statement, query, limit); !bound) {
          return std::unexpected(bound.error());
        }
        return collect(**statement);
      });
  return rows ? std::move(*rows) : std::vector<CustomDictionaryRow>{};
}

Result<std::vector<CustomDictionaryRow>> CustomDictionaryStore::rows(std::string_view filter,
                                                                     std::int64_t limit,
                                                                     std::int64_t offset) {
  // A filter of nothing but white space counts as no filter. The job runs on the worker and owns
  // this copy, so it holds no view of the caller's text.
  const std::string trimmed(text::trim_white_space(filter));
  return database_.perform(
      [trimmed, limit, offset](Connection& writer) -> Result<std::vector<CustomDictionaryRow>> {
        const bool filtered = !trimmed.empty();
        auto statement = writer.prepare(filtered ? sql::kFilteredRows : sql::kAllRowsPage);
        if (!statement) return std::unexpected(statement.error());
        sqlite::Result<> bound;
        // The two queries number their parameters differently: limit and offset are 3 and 4 behind
        // the two patterns, but 1 and 2 without them. Each later bind runs only if the one before
        // it succeeded, so bound keeps the first error.
        if (filtered) {
          const FilterPatterns patterns = filter_patterns(trimmed);
          bound = database::bind_texts(*statement, {patterns.roman, patterns.hanzi});
          if (bound) bound = statement->bind(3, limit);
          if (bound) bound = statement->bind(4, offset);
        } else {
          bound = statement->bind(1, limit);
          if (bound) bound = statement->bind(2, offset);
        }
        if (!bound) return std::unexpected(bound.error());
        auto rows = collect(*statement);
        if (!rows) return std::unexpected(rows.error());
        return std::move(*rows);
      });
}

Result<std::size_t> CustomDictionaryStore::count() {
  return database_.perform([](Connection& writer) -> Result<std::size_t> {
    auto count = entry_count(writer);
    if (!count) return std::unexpected(count.error());
    return *count;
  });
}

Result<std::size_t> CustomDictionaryStore::count_matching(std::string_view filter) {
  const std::string trimmed(text::trim_white_space(filter));
  // rows treats a blank filter as none, so the total that goes with it is the plain count.
  if (trimmed.empty()) return count();
  return database_.perform([trimmed](Connection& writer) -> Result<std::size_t> {
    auto statement = writer.prepare(sql::kFilteredCount);
    if (!statement) return std::unexpected(statement.error());
    const FilterPatterns patterns = filter_patterns(trimmed);
    if (auto bound = database::bind_texts(*statement, {patterns.roman, patterns.hanzi}); !bound) {
      return std::unexpected(bound.error());
    }
    // Only an error is looked for, because a count query gives its row even when nothing matches.
    if (auto row = statement->step(); !row) return std::unexpected(row.error());
    auto count = statement->integer(0);
    if (!count) return std::unexpected(count.error());
    return static_cast<std::size_t>(*count);
  });
}

Result<std::optional<CustomDictionaryRow>> CustomDictionaryStore::row(std::string_view id) {
  return database_.perform(
      [id = std::string(id)](Connection& writer) -> Result<std::optional<CustomDictionaryRow>> {
        auto statement = writer.prepare(sql::kOneRow);
        if (!statement) return std::unexpected(statement.error());
        if (auto bound = statement->bind(1, id); !bound) return std::unexpected(bound.error());
        auto rows = collect(*statement);
        if (!rows) return std::unexpected(rows.error());
        // An unknown id is a success with an empty value, distinct from a failed read.
        if (rows->empty()) return std::nullopt;
        return std::move(rows->front());
      });
}

Result<std::vector<CustomDictionaryRow>> CustomDictionaryStore::all_rows() {
  return database_.perform([](Connection& writer) -> Result<std::vector<CustomDictionaryRow>> {
    auto statement = writer.prepare(sql::kAllRows);
    if (!statement) return std::unexpected(statement.error());
    auto rows = collect(*statement);
    if (!rows) return std::unexpected(rows.error());
    return std::move(*rows);
  });
}

Result<CustomDictionaryStore::KeyedRow> CustomDictionaryStore::stored_with_keys(
    CustomDictionaryRow row) const {
  // The reading is converted first, so that the text check and the keys concern what will be
  // stored and not what was typed.
  row = with_stored_roman(std::move(row));
  if (auto unfit = unfit_text(row)) return std::unexpected(std::move(*unfit));
  std::vector<CustomSearchKey> keys = search_keys(row.roman);
  // An entry without keys could be stored but no typed text would find it, so it is refused.
  if (keys.empty()) return std::unexpected(CustomDictionaryError::unsearchable(row.roman));
  return KeyedRow{std::move(row), std::move(keys)};
}

Result<> CustomDictionaryStore::upsert(CustomDictionaryRow row) {
  // Settled before the job is sent, so a row that cannot be stored returns without touching the
  // database or the kept reads.
  auto keyed = stored_with_keys(std::move(row));
  if (!keyed) return std::unexpected(std::move(keyed.error()));
  auto saved = database_.perform(
      [keyed = std::move(*keyed), maximum = maximum_entries_](Connection& writer) -> Result<> {
        // The look for the id, the count and the write share one transaction, so the choice
        // between a new entry and an edit still holds when the row is written. It also keeps the
        // row and its keys together if a step fails.
        return sqlite::in_transaction(writer, [&]() -> Result<> {
          auto exists = entry_exists(writer, keyed.row.id);
          if (!exists) return std::unexpected(exists.error());
          // An edit is never refused for room.
          if (!*exists) return write_if_room(writer, keyed.row, keyed.keys, maximum);
          if (auto written = write_row(writer, keyed.row, keyed.keys); !written) {
            return std::unexpected(written.error());
          }
          return {};
        });
      });
  // Called whatever the outcome, and only after the job has ended, so that the stamp it takes is
  // the one the commit left.
  read_kept_again();
  return saved;
}

Result<bool> CustomDictionaryStore::delete_entry(std::string_view id) {
  auto deleted = database_.perform([id = std::string(id)](Connection& writer) -> Result<bool> {
    return sqlite::in_transaction(writer, [&]() -> Result<bool> {
      // Asked before the delete, since running the delete reports only success or failure and not
      // whether a row was there.
      auto existed = entry_exists(writer, id);
      if (!existed) return std::unexpected(existed.error());
      auto statement = writer.prepare(sql::kDeleteEntry);
      if (!statement) return std::unexpected(statement.error());
      // The deletes run even when the entry does not exist, which also clears keys stored under
      // that id without one. done carries the first error past the remaining steps, and returning
      // it as an error keeps a half-done delete from being committed.
      sqlite::Result<> done = statement->bind(1, id);
      if (done) done = statement->run();
      if (done) done = delete_search_keys(writer, id);
      if (!done) return std::unexpected(done.error());
      return *existed;
    });
  });
  read_kept_again();
  return deleted;
}

Result<> CustomDictionaryStore::delete_all() {
  auto emptied = database_.perform([](Connection& writer) -> Result<> {
    // A failure part way leaves the dictionary as it was, instead of emptied in part.
    return sqlite::in_transaction(writer, [&]() -> Result<> {
      if (auto deleted = writer.exec(sql::kDeleteAll); !deleted) {
        return std::unexpected(deleted.error());
      }
      return {};
    });
  });
  read_kept_again();
  return emptied;
}

}  // namespace hoana::userdata::custom_dictionary
