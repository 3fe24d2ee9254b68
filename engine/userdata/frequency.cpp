#include "engine/userdata/frequency.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/userdata/kept_write.h"
#include "engine/userdata/table_jobs.h"
#include "engine/userdata/transaction.h"

namespace hoana::userdata::frequency {

namespace {

using database::UserDataDatabaseError;

constexpr std::size_t kChunk = 500;
constexpr std::string_view kColumns =
    "SELECT word, tl, count, CAST(strftime('%s', last_used) AS INTEGER) * 1000 "
    "FROM user_frequency";

constexpr database::SchemaDescription kSchema{&apply_schema, 2, true};

// The rows of a few words, one index seek each: an IN list would build a temporary B-tree on
// every run. The words are sorted into SQLite's binary order, so that their rows one after
// another are the rows read_rows() gives; each word's rows are its own vector.
sqlite::Result<std::vector<std::vector<FrequencyRow>>> seek_rows(sqlite::Connection& reader,
                                                                 std::vector<std::string>& words) {
  // Never destroyed: a store worker may read it while the process exits.
  static const std::string& kOneWord = *new std::string(std::string(kColumns) + " WHERE word = ?1");
  std::sort(words.begin(), words.end());
  std::vector<std::vector<FrequencyRow>> rows;
  rows.reserve(words.size());
  for (const std::string& word : words) {
    auto statement = reader.cached(kOneWord);
    if (!statement) return std::unexpected(statement.error());
    if (auto bound = (*statement)->bind(1, word); !bound) return std::unexpected(bound.error());
    auto own = database::collect_rows(**statement, decode_row);
    if (!own) return std::unexpected(own.error());
    rows.push_back(std::move(*own));
  }
  return rows;
}

using Kept = database::KeptReads<std::vector<FrequencyRow>>;

// Every word's rows, each word's in the order seek_rows gives them; none, with no row read,
// when the table holds more than kMostWholeWords rows: a key that meets a table grown too big
// would otherwise decode thousands of rows only to drop them.
sqlite::Result<std::optional<Kept::Values>> every_word_rows(sqlite::Connection& reader) {
  static const std::string& kCount =
      *new std::string("SELECT count(*) FROM (SELECT 1 FROM user_frequency LIMIT " +
                       std::to_string(kMostWholeWords + 1) + ")");
  auto size = sqlite::query_integer(reader, kCount);
  if (!size) return std::unexpected(size.error());
  if (*size > static_cast<std::int64_t>(kMostWholeWords)) return std::nullopt;
  static const std::string& kAll = *new std::string(
      std::string(kColumns) + " ORDER BY word, tl LIMIT " + std::to_string(kMostWholeWords + 1));
  auto statement = reader.cached(kAll);
  if (!statement) return std::unexpected(statement.error());
  auto rows = database::collect_rows(**statement, decode_row);
  if (!rows) return std::unexpected(rows.error());
  if (rows->size() > kMostWholeWords) return std::nullopt;
  Kept::Values by_word;
  for (FrequencyRow& row : *rows) {
    auto at = by_word.find(row.word);
    if (at == by_word.end()) at = by_word.emplace(row.word, std::vector<FrequencyRow>{}).first;
    at->second.push_back(std::move(row));
  }
  return std::optional(std::move(by_word));
}

// The rows of each word of one chunk once, in the order the chunk's IN-list read gives them:
// kept ones from the pass, the others read and then kept, a word without rows as none.
sqlite::Result<std::vector<FrequencyRow>> chunk_rows(sqlite::Connection& reader, Kept::Pass& kept,
                                                     std::span<const std::string> words) {
  std::vector<FrequencyRow> rows;
  std::vector<std::string> unknown;
  // Each word once: sorted views cost no allocation per word, as a set of them would.
  std::vector<std::string_view> asked(words.begin(), words.end());
  std::sort(asked.begin(), asked.end());
  asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
  for (const std::string_view word : asked) {
    if (const auto* known = kept.find(word)) {
      rows.insert(rows.end(), known->begin(), known->end());
    } else if (!kept.whole()) {
      unknown.emplace_back(word);
    }
  }
  if (!unknown.empty()) {
    auto read = sqlite::in_read_transaction(reader, [&] { return seek_rows(reader, unknown); });
    if (!read) return std::unexpected(read.error());
    // Words without rows are kept too: most listed words were never committed.
    const bool keep = kept.can_keep(reader);
    if (keep) kept.reserve_room(unknown.size());
    for (std::size_t i = 0; i < unknown.size(); ++i) {
      std::vector<FrequencyRow>& own = (*read)[i];
      rows.insert(rows.end(), own.begin(), own.end());
      if (keep) kept.keep(std::move(unknown[i]), std::move(own));
    }
  }
  std::sort(rows.begin(), rows.end(), [](const FrequencyRow& a, const FrequencyRow& b) {
    return a.word != b.word ? a.word < b.word : a.tl < b.tl;
  });
  return rows;
}

// After a count went up: the word's rows as the writer now reads them, or, after pruning, none
// of the kept answers.
std::function<void(Kept::Values&)> renewed_rows(sqlite::Connection& writer, std::string word,
                                                bool pruned) {
  if (pruned) return [](Kept::Values& values) { values.clear(); };
  std::vector<std::string> words{word};
  auto read = seek_rows(writer, words);
  // Unread, the word's rows are unknown: nothing kept can stand for the whole table then.
  if (!read) return [](Kept::Values& values) { values.clear(); };
  return [word = std::move(word), rows = std::move(read->front())](Kept::Values& values) {
    values.insert_or_assign(word, rows);
  };
}

}  // namespace

UserFrequencyStore::UserFrequencyStore(std::filesystem::path path, database::JournalMode journal,
                                       capacity::CapacityLimits limits)
    : database_(std::string(kStoreName), std::move(path), journal, kSchema), capacity_(limits) {}

void UserFrequencyStore::record(std::string_view word, std::string_view tl) {
  if (word.empty()) return;
  std::optional<capacity::CapacityLimits> prune;
  if (capacity_.should_enforce(1)) prune = capacity_.limits();
  // Set once the check deleted rows: only then is more than the word's rows changed.
  auto pruned = std::make_shared<bool>(false);
  database::write_keeping(
      database_,
      [word = std::string(word), tl = std::string(tl), prune,
       pruned](sqlite::Connection& writer) -> sqlite::Result<> {
        auto upsert = writer.cached(
            "INSERT INTO user_frequency (word, tl, count, last_used) "
            "VALUES (?1, ?2, 1, CURRENT_TIMESTAMP) ON CONFLICT(word, tl) "
            "DO UPDATE SET count = count + 1, last_used = CURRENT_TIMESTAMP");
        if (!upsert) return std::unexpected(upsert.error());
        if (auto bound = database::bind_texts(**upsert, {word, tl}); !bound) return bound;
        if (auto ran = (*upsert)->run(); !ran) return ran;
        if (prune) return prune->enforce_noting(writer, *pruned);
        return {};
      },
      kept_,
      [word = std::string(word), pruned](sqlite::Connection& writer) {
        return renewed_rows(writer, word, *pruned);
      });
}

std::optional<std::vector<FrequencyRow>> UserFrequencyStore::rows_for_words(
    std::span<const std::string> words) {
  if (words.empty()) return std::vector<FrequencyRow>{};
  return database_.try_read(
      [&](sqlite::Connection& reader) -> sqlite::Result<std::vector<FrequencyRow>> {
        Kept::Pass kept = kept_->begin(reader);
        // The whole table once a stamp, so that a word never listed before reads nothing.
        if (kept.may_keep_all()) {
          auto all = sqlite::in_read_transaction(reader, [&] { return every_word_rows(reader); });
          if (all && kept.can_keep(reader)) kept.keep_all(std::move(*all));
        }
        std::vector<FrequencyRow> rows;
        for (std::size_t start = 0; start < words.size(); start += kChunk) {
          auto chunk = chunk_rows(reader, kept,
                                  words.subspan(start, std::min(kChunk, words.size() - start)));
          if (!chunk) return std::unexpected(chunk.error());
          std::move(chunk->begin(), chunk->end(), std::back_inserter(rows));
        }
        return rows;
      });
}

void UserFrequencyStore::warm_reads() {
  // No word is empty: the read keeps what it can and answers nothing.
  const std::string none;
  (void)rows_for_words(std::span(&none, 1));
}

std::optional<std::vector<FrequencyRow>> UserFrequencyStore::all_rows() {
  database_.wait_for_queued_writes();
  return database_.try_read(
      [](sqlite::Connection& reader) -> sqlite::Result<std::vector<FrequencyRow>> {
        auto statement = reader.cached(std::string(kColumns) +
                                       " ORDER BY count DESC, last_used DESC, word ASC, tl ASC");
        if (!statement) return std::unexpected(statement.error());
        return database::collect_rows(**statement, decode_row);
      });
}

std::expected<std::uint64_t, UserDataDatabaseError> UserFrequencyStore::import_merge(
    std::vector<FrequencyEntry> entries) {
  return database_.perform([entries = std::move(entries),
                            limits = capacity_.limits()](sqlite::Connection& writer)
                               -> std::expected<std::uint64_t, UserDataDatabaseError> {
    return database::from_sqlite(
        sqlite::in_transaction(writer, [&]() -> sqlite::Result<std::uint64_t> {
          auto upsert = writer.prepare(
              "INSERT INTO user_frequency (word, tl, count, last_used) "
              "VALUES (?1, ?2, ?3, CURRENT_TIMESTAMP) ON CONFLICT(word, tl) "
              "DO UPDATE SET count = MAX(count, excluded.count), last_used = CURRENT_TIMESTAMP");
          if (!upsert) return std::unexpected(upsert.error());
          std::uint64_t written = 0;
          for (const FrequencyEntry& entry : entries) {
            if (entry.word.empty()) continue;
            upsert->reset();
            if (auto bound = database::bind_texts(*upsert, {entry.word, entry.tl}); !bound) {
              return std::unexpected(bound.error());
            }
            if (auto bound = upsert->bind(3, entry.count); !bound)
              return std::unexpected(bound.error());
            if (auto ran = upsert->run(); !ran) return std::unexpected(ran.error());
            ++written;
          }
          if (auto pruned = limits.enforce(writer); !pruned) return std::unexpected(pruned.error());
          return written;
        }));
  });
}

std::expected<void, UserDataDatabaseError> UserFrequencyStore::delete_all() {
  return database::delete_all_rows(database_, "user_frequency");
}

}  // namespace hoana::userdata::frequency
