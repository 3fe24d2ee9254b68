// How often the user committed each word under each reading, in "user_frequency.db".
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/userdata/capacity.h"
#include "engine/userdata/database.h"
#include "engine/userdata/kept_reads.h"

namespace hoana::userdata::frequency {

struct FrequencyRow {
  std::string word;
  std::string tl;
  std::int64_t count = 0;
  std::int64_t last_used_ms = 0;
  bool operator==(const FrequencyRow&) const = default;
};

// One row of an import: counts are merged by maximum.
struct FrequencyEntry {
  std::string word;
  std::string tl;
  std::int64_t count = 0;
};

inline constexpr std::string_view kStoreName = "UserFrequencyStore";
inline constexpr std::string_view kFileName = "user_frequency.db";

sqlite::Result<> apply_schema(sqlite::Connection& connection);
// Columns word, tl, count, last_used in milliseconds; a NULL time reads as 0.
sqlite::Result<FrequencyRow> decode_row(const sqlite::Statement& row);

// The most rows read whole: a typical user's table, so that a key's words never reach the file.
// The table is read again only after a commit the worker cannot hand over (another program's,
// or a pruning), which must stay a rare pause of a few milliseconds; the kept rows take about
// as much memory as the answers of as many words would.
inline constexpr std::size_t kMostWholeWords = 4096;

class UserFrequencyStore {
 public:
  UserFrequencyStore(std::filesystem::path path, database::JournalMode journal,
                     capacity::CapacityLimits limits = capacity::LearningCapacity::frequency());

  void open() { database_.open(); }
  bool is_ready() const { return database_.is_ready(); }
  database::UserDataDatabase& database() { return database_; }

  // Queued: adds one to the (word, reading) count; an empty word records nothing.
  void record(std::string_view word, std::string_view tl);
  // Rows of the given words, in chunks of 500 (a word given twice in one chunk matches once),
  // each chunk's rows in the order of the word and reading; nothing when the reader is
  // unavailable. Words read before are answered from memory: the typing path lists many of the
  // same words key after key.
  std::optional<std::vector<FrequencyRow>> rows_for_words(std::span<const std::string> words);
  std::optional<std::vector<FrequencyRow>> all_rows();
  // Reads the whole table, or finds it too big for that, off the typing path right after the
  // open, so that the first key does not.
  void warm_reads();
  std::expected<std::uint64_t, database::UserDataDatabaseError> import_merge(
      std::vector<FrequencyEntry> entries);
  std::expected<void, database::UserDataDatabaseError> delete_all();

 private:
  database::UserDataDatabase database_;
  capacity::LearningCapacity capacity_;
  // Every word's rows, or, once the table held more than kMostWholeWords rows, the rows of each
  // word asked for, none for a word without rows.
  std::shared_ptr<database::KeptReads<std::vector<FrequencyRow>>> kept_ =
      std::make_shared<database::KeptReads<std::vector<FrequencyRow>>>(4096, kMostWholeWords);
};

}  // namespace hoana::userdata::frequency
