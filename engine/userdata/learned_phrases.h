// Han-character phrases the user committed with their reading, found by search keys, in
// "learned_phrases.db".
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/phonetics/custom_search.h"
#include "engine/userdata/database.h"
#include "engine/userdata/kept_reads.h"
#include "engine/userdata/kept_words.h"
#include "engine/userdata/search_keys.h"

namespace hoana::userdata::learned_phrases {

using phonetics::custom_search::CustomSearchKey;

using userdata::SearchKeyFunction;

struct LearnedPhraseRow {
  std::string hanzi;
  std::string roman;
  std::int64_t learn_count = 0;
  bool operator==(const LearnedPhraseRow&) const = default;
};

inline constexpr std::string_view kStoreName = "LearnedPhraseStore";
inline constexpr std::string_view kFileName = "learned_phrases.db";
inline constexpr std::int64_t kLearnCountCeiling = 1000000;
inline constexpr std::size_t kPhraseLimit = 2000;

// A search key that files phrases, and the answers read for it, by limit; none yet for a key
// just filed or whose phrases changed.
struct FiledKey {
  std::vector<std::pair<std::int64_t, std::vector<LearnedPhraseRow>>> answers;
};
using FiledKeys = database::KeptReads<FiledKey>;
// Keys asked while the table's keys are not all kept; the most keys kept whole, well above the
// keys of kPhraseLimit phrases.
inline constexpr std::size_t kMostAskedKeys = 256;
inline constexpr std::size_t kMostFiledKeys = 32768;

sqlite::Result<> apply_schema(sqlite::Connection& connection);
sqlite::Result<> delete_search_keys(sqlite::Connection& connection, std::int64_t phrase_id);

class LearnedPhraseStore {
 public:
  LearnedPhraseStore(std::filesystem::path path, database::JournalMode journal,
                     std::shared_ptr<const SearchKeyFunction> search_keys,
                     std::size_t phrase_limit = kPhraseLimit);

  void open() { database_.open(); }
  bool is_ready() const { return database_.is_ready(); }
  database::UserDataDatabase& database() { return database_; }

  // Keys are derived here, on the caller's thread; the write is queued.
  void learn_phrase(std::string_view hanzi, std::string_view roman);
  // Queued: counts one more use of a phrase already learned; creates nothing.
  void touch_phrase(std::string_view hanzi, std::string_view roman);
  // Empty when unavailable; kept until the file changes.
  std::vector<LearnedPhraseRow> rows_matching(const CustomSearchKey& key, std::int64_t limit);
  // Typing path: every phrase, most learned first, kept until the file changes; null when
  // unavailable, or the last stock while the reader is busy. Off the keys a table of any size
  // is read here.
  database::KeptWordStock::Stock word_stock(
      database::KeptWordStock::Caller caller = database::KeptWordStock::Caller::Key);
  // Reads every filed key and the word stock off the typing path, right after the open, so
  // that no key waits for them.
  void warm_reads();
  std::optional<std::vector<LearnedPhraseRow>> all_rows();
  std::expected<void, database::UserDataDatabaseError> delete_all();

 private:
  database::UserDataDatabase database_;
  std::shared_ptr<const SearchKeyFunction> search_keys_;
  std::size_t phrase_limit_;
  // The typing path's reads, by search key: every key that files a phrase (so that the many
  // keys typed that file none are answered from memory), with the answers read for it.
  // Well above kPhraseLimit: a file pruned to a smaller limit elsewhere still fits.
  database::KeptWordStock kept_words_{database_.path(), "learned_phrases",
                                      "learn_count DESC, updated_at DESC, id ASC",
                                      4 * kPhraseLimit};
  std::shared_ptr<FiledKeys> kept_ = std::make_shared<FiledKeys>(kMostAskedKeys, kMostFiledKeys);
};

}  // namespace hoana::userdata::learned_phrases
