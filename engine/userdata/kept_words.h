// The words of a store whole, kept in memory while the file's committed content stays: the walk
// over a sentence looks every span of it up, key after key, and may not read the file for that.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/text/text_map.h"
#include "engine/userdata/sqlite.h"
#include "engine/userdata/transaction.h"

namespace hoana::userdata::database {

// One stored word: its reading and its Han text.
struct StoredWord {
  std::string roman;
  std::string hanji;
  bool operator==(const StoredWord&) const = default;
};

// Every word of a store at one commit stamp, and the words filed under the caller's keys, built
// once per slot (an input mode) on first use. Filing a large stock takes far longer than a key
// may, so its filings are built by a thread of the stock's own and used once built.
class WordStock {
 public:
  static constexpr std::size_t kSlots = 8;
  // At most this many words are filed on the caller's thread, within a key's time.
  static constexpr std::size_t kFiledAtOnce = 1000;
  // Appends the keys a reading is filed under in a slot; the same function for a slot every
  // time it is asked.
  using Keys = void (*)(std::string_view roman, std::size_t slot, std::vector<std::string>& keys);
  // Indexes into words(), in stored order.
  using Filed = text::TextMap<std::vector<std::uint32_t>>;

  WordStock(std::vector<StoredWord> words, std::uint64_t serial)
      : words_(std::move(words)), serial_(serial) {}
  WordStock(const WordStock&) = delete;
  WordStock& operator=(const WordStock&) = delete;

  const std::vector<StoredWord>& words() const { return words_; }
  // Unique to this content in the process: two stocks of one serial hold the same words.
  std::uint64_t serial() const { return serial_; }
  // The words under each key, at most per_key of them (the first in stored order): a span reads
  // a bounded number of entries however many words share its key.
  // Builds the slot's filing first when needed, on the caller's thread.
  const Filed& filed(std::size_t slot, Keys keys, std::size_t per_key) const;
  // The slots whose filing filed() returns at once, a bit each: every slot of a small stock,
  // those built of a large one.
  std::uint8_t ready_slots() const;
  // Starts building the slot's filing on the stock's own thread, unless begun already.
  void file_later(std::size_t slot, Keys keys, std::size_t per_key) const;

 private:
  // The slot's filing; none when stopped first.
  std::optional<Filed> build(std::size_t slot, Keys keys, std::size_t per_key,
                             std::stop_token stop) const;
  // The first filing kept for a slot stands.
  void keep(std::size_t slot, Filed filed) const;

  std::vector<StoredWord> words_;
  std::uint64_t serial_;
  mutable std::array<std::once_flag, kSlots> built_;
  mutable std::array<Filed, kSlots> filed_;
  mutable std::atomic<std::uint8_t> ready_{0};
  mutable std::mutex builders_mutex_;
  // Last, so that a build still running ends before the words it reads go.
  mutable std::array<std::jthread, kSlots> builders_;
};

// A store's word stock, read again whenever the file's commit stamp moved. Called behind the
// store's reader lock; the last stock stays readable without it.
class KeptWordStock {
 public:
  using Stock = std::shared_ptr<const WordStock>;

  // select: the words as (reading, Han text) rows in stored order, with "LIMIT ?1"; a table of
  // more than `most` words is not kept.
  KeptWordStock(std::string select, std::size_t most) : select_(std::move(select)), most_(most) {}

  // The stock of the file as the reader sees it; read in one read transaction, and kept only
  // when nothing was committed meanwhile. Null when the table is unreadable or too big, and
  // nothing read for a file without a commit stamp.
  Stock stock(sqlite::Connection& reader);
  // The stock last kept, for a caller that could not take the reader.
  Stock last() const;

 private:
  std::string select_;
  std::size_t most_;
  mutable std::mutex mutex_;
  std::optional<sqlite::CommitStamp> stamp_;
  Stock kept_;
};

}  // namespace hoana::userdata::database
