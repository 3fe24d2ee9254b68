// The user's custom dictionary as the engine sees it: the typing path's never-failing reads on
// the reader connection, and the settings side's jobs on the store's worker.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/phonetics/custom_search.h"
#include "engine/userdata/custom/custom_dictionary_error.h"
#include "engine/userdata/custom/custom_dictionary_row.h"
#include "engine/userdata/custom/stored_keys.h"
#include "engine/userdata/database.h"
#include "engine/userdata/kept_reads.h"
#include "engine/userdata/kept_words.h"
#include "engine/userdata/search_keys.h"

namespace hoana::userdata::custom_dictionary {

using phonetics::custom_search::CustomSearchKey;

inline constexpr std::string_view kFileName = "custom_dictionary.db";
inline constexpr std::size_t kMaxEntries = 30000;

using userdata::SearchKeyFunction;

struct ImportCounts {
  std::size_t imported = 0;
  std::size_t skipped = 0;
  // Of the skipped, the rows whose texts cannot be stored, and why the first could not (the
  // error's display text).
  std::size_t unfit = 0;
  std::string first_unfit = {};
  bool operator==(const ImportCounts&) const = default;
};

// An import that stopped part way: why, and the rows the batches before it had written, which
// stay (each batch is its own transaction).
struct ImportFailure {
  CustomDictionaryError error;
  std::size_t imported = 0;
};

// The row with its reading in stored form: tone digits turned into tone marks, composed.
CustomDictionaryRow with_stored_roman(CustomDictionaryRow row);

// Inside a job's transaction: writes a new entry when the count leaves room, else Full.
std::expected<void, CustomDictionaryError> write_if_room(sqlite::Connection& writer,
                                                         const CustomDictionaryRow& row,
                                                         std::span<const CustomSearchKey> keys,
                                                         std::size_t maximum);

class CustomDictionaryStore {
 public:
  static constexpr std::string_view kName = "CustomDictionaryStore";
  static constexpr std::int64_t kNewestVersion = 10;
  static constexpr std::size_t kBatchRows = 500;

  template <typename T = void>
  using Result = std::expected<T, CustomDictionaryError>;

  CustomDictionaryStore(std::filesystem::path path, database::JournalMode journal,
                        std::shared_ptr<const SearchKeyFunction> search_keys,
                        std::size_t maximum_entries = kMaxEntries);

  void open() { database_.open(); }
  void open_blocking() { database_.open_blocking(); }
  bool is_ready() const { return database_.is_ready(); }
  database::UserDataDatabase& database() { return database_; }
  std::size_t maximum_entries() const { return maximum_entries_; }

  // Typing path: entries for the key being typed, shortest matching key first, without their
  // timestamps (typing reads none); empty when the store is not ready, the reader is busy or
  // the read fails. Kept until the file changes.
  std::vector<CustomDictionaryRow> keystroke_rows(const CustomSearchKey& query, std::int64_t limit);
  // The same rows as kept, shared rather than copied: every key reads them. Never null.
  using SharedRows = std::shared_ptr<const std::vector<CustomDictionaryRow>>;
  SharedRows shared_keystroke_rows(const CustomSearchKey& query, std::int64_t limit);
  // Typing path: every entry, most recently written first, kept until the file changes; null
  // when the store is not ready or the table cannot be read, or the last stock while the
  // reader is busy. Off the keys a table of any size is read here.
  database::KeptWordStock::Stock word_stock(
      database::KeptWordStock::Caller caller = database::KeptWordStock::Caller::Key);
  // Reads what the first keys after an open would read, the stored search keys and the word
  // stock, and keeps them, so that no key waits for them; off the typing path, right after
  // the open.
  void warm_reads();
  // Settings search: entries with a key of either form beginning with the query, by reading.
  std::vector<CustomDictionaryRow> rows_matching(const CustomSearchKey& query, std::int64_t limit);

  // One page, most recently written first; a negative limit means no limit.
  Result<std::vector<CustomDictionaryRow>> rows(std::string_view filter, std::int64_t limit,
                                                std::int64_t offset);
  Result<std::size_t> count();
  Result<std::size_t> count_matching(std::string_view filter);
  Result<std::optional<CustomDictionaryRow>> row(std::string_view id);
  Result<std::vector<CustomDictionaryRow>> all_rows();
  // Saves an entry; a new one beyond the maximum is Full, an edit never is; texts that cannot
  // be stored are Unfit.
  Result<> upsert(CustomDictionaryRow row);
  // Whether the entry existed.
  Result<bool> delete_entry(std::string_view id);
  Result<> delete_all();

  // Writes the rows not stored yet, 500 to a transaction, until the dictionary is full; rows
  // whose texts cannot be stored are skipped.
  std::expected<ImportCounts, ImportFailure> import_until_full(
      const std::vector<CustomDictionaryRow>& rows);
  // The same, refusing a list longer than the maximum.
  std::expected<ImportCounts, ImportFailure> batch_import(
      const std::vector<CustomDictionaryRow>& rows);
  // Adds the entry unless its word is stored under the same canonical reading.
  Result<> add_unless_stored(CustomDictionaryRow row);

  // After every successful open: re-keys a file not yet taken over and rewrites readings that
  // still hold tone digits. Failures are logged, never reported.
  void finish_takeover();
  Result<> rederive_search_keys_if_needed();
  Result<> normalize_stored_romans_if_needed();

 private:
  std::vector<CustomSearchKey> search_keys(std::string_view reading) const {
    return (*search_keys_)(reading);
  }
  struct KeyedRow {
    CustomDictionaryRow row;
    std::vector<CustomSearchKey> keys;
  };
  // The row in stored form with its keys, or Unfit or Unsearchable; decided before any job is
  // sent.
  Result<KeyedRow> stored_with_keys(CustomDictionaryRow row) const;

  database::UserDataDatabase database_;
  std::shared_ptr<const SearchKeyFunction> search_keys_;
  std::size_t maximum_entries_;
  // The keystroke reads, behind the reader's lock. Typing never writes here, so the answers
  // stand for as many texts as a few sessions type; most are empty.
  database::KeptReads<SharedRows> kept_keystroke_rows_{2048};
  // Every search key of the file at one commit stamp, behind the reader's lock: most texts
  // typed begin no stored key, and those are answered without a read.
  struct KeptKeys {
    std::optional<sqlite::CommitStamp> stamp;
    StoredKeys keys;
    // The file once had more keys than are kept: files rarely shrink.
    bool too_many = false;
  };
  KeptKeys stored_keys_;
  // Reads a new stamp's keys on a connection of its own, so that no key waits for them; the
  // reader adopts them at the next key under the same stamp.
  struct KeyReading {
    std::mutex mutex;
    std::optional<sqlite::CommitStamp> stamp;
    // Null when the file has more keys than are kept.
    std::optional<std::optional<StoredKeys>> read;
    std::atomic<bool> done{true};
    std::jthread thread;
  };
  database::KeptWordStock kept_words_{database_.path(), "custom_dictionary",
                                      "updated_at DESC, id", kMaxEntries};
  // False only when no stored key can answer the query. After a commit the keys are read again,
  // here when read_here, else off the key, the query answered by the file until then.
  bool may_have_hits(sqlite::Connection& reader, const CustomSearchKey& query, bool read_here);
  void read_keys_later(sqlite::CommitStamp stamp);
  // After the store's own writes: the keys and the word stock read again off the key at once,
  // so that the keys after the writes find them read.
  void read_kept_again();
  // Last, so that a read still running ends before the store goes.
  KeyReading key_reading_;
};

}  // namespace hoana::userdata::custom_dictionary
