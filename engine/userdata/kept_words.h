// The words of a store whole, kept in memory while the file's committed content stays: the walk
// over a sentence looks every span of it up, key after key, and may not read the file for that.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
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
  // Files here every slot `earlier` had filed, with its keys, unless stopped: a stock read
  // again off the key takes over from the last with none of its slots missing.
  void file_as(const WordStock& earlier, std::stop_token stop) const;

 private:
  struct Recipe {
    Keys keys = nullptr;
    std::size_t per_key = 0;
  };
  // How the slot was asked to be filed; no keys when it never was.
  Recipe recipe(std::size_t slot) const;
  void note_recipe(std::size_t slot, Keys keys, std::size_t per_key) const;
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
  mutable std::array<Recipe, kSlots> recipes_{};
  // Last, so that a build still running ends before the words it reads go.
  mutable std::array<std::jthread, kSlots> builders_;
};

// A store's word stock, read again whenever the file's commit stamp moved. Called behind the
// store's reader lock; the last stock stays readable without it. A small table is read again
// on the key, so that a word just written is in the very next key's sentence; a large one is
// read again on a thread of this type's own while the keys go on with the last stock.
class KeptWordStock {
 public:
  using Stock = std::shared_ptr<const WordStock>;
  // Tables of at most this many words are read on the key: some 0.3 ms of reading.
  static constexpr std::size_t kReadAtOnce = 256;

  // path: the store's file, opened read-only to read a large table again. The words are the
  // table's (roman, hanzi) rows in the stored order `order_by` gives; a table of more than
  // `most` words is not kept.
  KeptWordStock(std::filesystem::path path, std::string_view table, std::string_view order_by,
                std::size_t most);
  KeptWordStock(const KeptWordStock&) = delete;
  KeptWordStock& operator=(const KeptWordStock&) = delete;

  // Who asks: a key, which reads only a small table itself, or a caller off the typing path
  // (the reads after an open), which reads any table itself.
  enum class Caller { Key, OffTheKeys };
  // The stock of the file as the reader sees it, or for a key the last one while a large
  // table is read again; read in one read transaction, and kept only when nothing was
  // committed meanwhile. Null when the table is unreadable or too big, and nothing read for a
  // file without a commit stamp. With the caches off, read here every time.
  Stock stock(sqlite::Connection& reader, Caller caller = Caller::Key);
  // The stock last kept, for a caller that could not take the reader.
  Stock last() const;
  // Starts reading the table again off the caller's thread when it is large (as the last
  // stock was, or as `rows`, the writer's count, says) and the file moved on from the last
  // stock: a writer calls it after its commits, so that the keys after them find the words
  // read already, and no key reads a table grown large.
  void read_later(std::optional<sqlite::CommitStamp> stamp, std::size_t rows);

 private:
  // The words of the table, or none when it holds more than most_.
  sqlite::Result<std::optional<std::vector<StoredWord>>> read_words(sqlite::Connection& reader);
  // Behind mutex_: takes over what the thread read, when it read a stamp.
  void adopt_read();
  // Behind mutex_.
  void start_reading(sqlite::CommitStamp stamp);
  // Whether the table holds more than kReadAtOnce words, counted without reading them: a
  // stored order no index gives sorts the whole table however few rows are taken.
  sqlite::Result<bool> holds_many(sqlite::Connection& reader);

  std::filesystem::path path_;
  std::string select_;
  std::string count_;
  std::size_t most_;
  mutable std::mutex mutex_;
  std::optional<sqlite::CommitStamp> stamp_;
  Stock kept_;
  // The last table read held more than kReadAtOnce words (or more than most_).
  bool large_ = false;
  // What the thread read: the stamp, the stock (null when too big) and whether it was large.
  struct Read {
    sqlite::CommitStamp stamp;
    Stock stock;
    bool large = false;
  };
  std::optional<Read> read_;
  // The stamp the thread last began on: a read that failed is not tried again until it moves.
  std::optional<sqlite::CommitStamp> began_;
  bool reading_ = false;
  // Last, so that a read still running ends before what it writes into goes.
  std::jthread reader_;
};

}  // namespace hoana::userdata::database
