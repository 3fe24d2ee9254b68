/*
 * Keeps a table's words in memory as shared stocks, each tied to the commit stamp of the file it
 * was read from. A stock with the current stamp is handed out as it is; otherwise a small table is
 * read on the spot, while a large one is read by a thread and the older stock serves meanwhile.
 * That thread leaves its result in read_, and a later call adopts it under mutex_. Inside a stock
 * the words are filed under keys in slots, at first use, on a builder thread, or ahead of time by
 * the recipes of the stock before.
 */
#include "engine/userdata/kept_words.h"

#include <atomic>
#include <system_error>

#include "engine/text/caches.h"
#include "engine/userdata/table_jobs.h"
#include "engine/userdata/worker.h"

namespace hoana::userdata::database {

// The flags travel in a std::uint8_t: for a slot 8, 1U << 8 is 256, which the cast in keep() would
// turn into 0.
static_assert(WordStock::kSlots <= 8, "one bit a slot in ready_slots()");

namespace {

// One counter serves all stocks of the process, so stocks of different tables never share a serial
// either. The first is 1.
std::uint64_t next_serial() {
  static std::atomic<std::uint64_t> serial{0};
  return ++serial;
}

// The column order must match select_: roman first, then hanzi.
sqlite::Result<StoredWord> decode_word(const sqlite::Statement& row) {
  auto roman = row.text(0);
  if (!roman) return std::unexpected(roman.error());
  auto hanji = row.text(1);
  if (!hanji) return std::unexpected(hanji.error());
  return StoredWord{std::move(*roman), std::move(*hanji)};
}

}  // namespace

// Files each word's index under the keys it yields. Indexes are added in stock order, so a full
// key keeps its earliest words: with per_key 2, words 3, 7 and 9 under one key leave {3, 7}.
// Returns nothing only when stopped.
std::optional<WordStock::Filed> WordStock::build(std::size_t slot, Keys keys, std::size_t per_key,
                                                 std::stop_token stop) const {
  Filed filed;
  std::vector<std::string> found;
  for (std::size_t i = 0; i < words_.size(); ++i) {
    // A stock dropped while it is being filed ends its thread soon.
    if (i % 256 == 0 && stop.stop_requested()) return std::nullopt;
    found.clear();
    keys(words_[i].roman, slot, found);
    for (std::string& key : found) {
      std::vector<std::uint32_t>& under = filed[std::move(key)];
      if (under.size() < per_key) under.push_back(static_cast<std::uint32_t>(i));
    }
  }
  return filed;
}

// Several threads may build the same slot; the first to arrive here is kept and the others' work
// is dropped. The ready bit is set after the map is in place, with release order, so a reader that
// sees the bit sees the whole map. A kept map is not changed again, which lets filed() return a
// reference to it.
void WordStock::keep(std::size_t slot, Filed filed) const {
  std::call_once(built_[slot], [&] {
    filed_[slot] = std::move(filed);
    ready_.fetch_or(static_cast<std::uint8_t>(1U << slot), std::memory_order_release);
  });
}

const WordStock::Filed& WordStock::filed(std::size_t slot, Keys keys, std::size_t per_key) const {
  slot %= kSlots;
  if ((ready_.load(std::memory_order_acquire) >> slot & 1U) == 0) {
    note_recipe(slot, keys, per_key);
    // A default stop_token never asks for a stop, so build() has a value to dereference. If a
    // builder thread is filing the same slot, both build and keep() settles which map stays.
    keep(slot, *build(slot, keys, per_key, {}));
  }
  return filed_[slot];
}

WordStock::Recipe WordStock::recipe(std::size_t slot) const {
  std::lock_guard lock(builders_mutex_);
  return recipes_[slot];
}

void WordStock::note_recipe(std::size_t slot, Keys keys, std::size_t per_key) const {
  std::lock_guard lock(builders_mutex_);
  recipes_[slot] = {keys, per_key};
}

// Gives a new stock the filings its predecessor had, before anyone uses it. With ready bits 0b101,
// slots 0 and 2 are built again over the new words and the rest are left for first use.
void WordStock::file_as(const WordStock& earlier, std::stop_token stop) const {
  const std::uint8_t filed = earlier.ready_.load(std::memory_order_acquire);
  for (std::size_t slot = 0; slot < kSlots; ++slot) {
    const Recipe how = earlier.recipe(slot);
    if ((filed >> slot & 1U) == 0 || how.keys == nullptr) continue;
    note_recipe(slot, how.keys, how.per_key);
    auto built = build(slot, how.keys, how.per_key, stop);
    if (!built) return;
    keep(slot, std::move(*built));
  }
}

std::uint8_t WordStock::ready_slots() const {
  // With the caches off a stock lives for one key: filed there, as its cold answer.
  if (words_.size() <= kFiledAtOnce || !text::caches_on()) return 0xFF;
  return ready_.load(std::memory_order_acquire);
}

void WordStock::file_later(std::size_t slot, Keys keys, std::size_t per_key) const {
  slot %= kSlots;
  std::lock_guard lock(builders_mutex_);
  // A finished builder stays joinable, as it is not joined here, so a slot gets at most one
  // builder thread in the life of the stock.
  if (builders_[slot].joinable()) return;
  recipes_[slot] = {keys, per_key};
  // The thread works on this stock through `this`. A jthread asks for a stop and joins when
  // destroyed, so destroying the stock waits for the thread.
  builders_[slot] = std::jthread([this, slot, keys, per_key](std::stop_token stop) {
    yield_to_the_keys();
    if (auto filed = build(slot, keys, per_key, stop)) keep(slot, std::move(*filed));
  });
}

// The count query stops at kReadAtOnce + 1 rows, so a huge table costs no more to count than one
// just over the limit. The LIMIT of select_ is bound in read_words().
KeptWordStock::KeptWordStock(std::filesystem::path path, std::string_view table,
                             std::string_view order_by, std::size_t most)
    : path_(std::move(path)),
      select_("SELECT roman, hanzi FROM " + std::string(table) + " ORDER BY " +
              std::string(order_by) + " LIMIT ?1"),
      count_("SELECT count(*) FROM (SELECT 1 FROM " + std::string(table) + " LIMIT " +
             std::to_string(kReadAtOnce + 1) + ")"),
      most_(most) {}

sqlite::Result<bool> KeptWordStock::holds_many(sqlite::Connection& reader) {
  auto statement = reader.cached(count_);
  if (!statement) return std::unexpected(statement.error());
  if (auto row = (*statement)->step(); !row) return std::unexpected(row.error());
  // The value is copied out before the reset ends the row. The statement is a cached one, and left
  // unreset it would keep its read of the file open.
  auto counted = (*statement)->integer(0);
  (*statement)->reset();
  if (!counted) return std::unexpected(counted.error());
  return *counted > static_cast<std::int64_t>(kReadAtOnce);
}

sqlite::Result<std::optional<std::vector<StoredWord>>> KeptWordStock::read_words(
    sqlite::Connection& reader) {
  auto statement = reader.cached(select_);
  if (!statement) return std::unexpected(statement.error());
  // One row more than allowed is asked for, so that too large a table shows without being read
  // whole: with most_ 3 and five rows, four are read and the result is nullopt. An empty table
  // gives an empty vector instead.
  if (auto bound = (*statement)->bind(1, static_cast<std::int64_t>(most_) + 1); !bound) {
    return std::unexpected(bound.error());
  }
  auto all = database::collect_rows(**statement, decode_word);
  if (!all) return std::unexpected(all.error());
  if (all->size() > most_) return std::nullopt;
  return std::move(*all);
}

// The caller must hold mutex_. The adopted stock can be null, for a table over most_, and its
// stamp may already be behind the file's, so callers compare stamps afterwards.
void KeptWordStock::adopt_read() {
  if (!read_) return;
  stamp_ = read_->stamp;
  kept_ = std::move(read_->stock);
  large_ = read_->large;
  read_.reset();
}

void KeptWordStock::start_reading(sqlite::CommitStamp stamp) {
  // The caller must hold mutex_. Each stamp gets one attempt, even a failed one, so a file that
  // cannot be read does not start a thread on key after key; the next commit allows another.
  if (reading_ || began_ == stamp) return;
  // Not reading: the last thread has set that as its last act under the lock, and ends
  // without it.
  if (reader_.joinable()) reader_.join();
  began_ = stamp;
  reading_ = true;
  try {
    reader_ = std::jthread([this, earlier = kept_](std::stop_token stop) {
      yield_to_the_keys();
      std::optional<Read> read;
      // The thread opens a connection of its own, since the caller's reader stays in use on the
      // caller's side.
      auto connection = sqlite::Connection::open(path_, sqlite::OpenMode::ReadOnly);
      const std::optional<sqlite::CommitStamp> at =
          connection ? connection->commit_stamp() : std::nullopt;
      if (at) {
        auto words =
            sqlite::in_read_transaction(*connection, [&] { return read_words(*connection); });
        // Words read across a commit belong to no one stamp.
        if (words && connection->commit_stamp() == at) {
          // Stands as it is when the table exceeds most_: no stock, but marked large. The stamp is
          // the one this connection saw, so if the file has moved on since the request, the
          // mismatch shows at the next call.
          read = Read{*at, nullptr, true};
          if (*words) {
            read->large = (*words)->size() > kReadAtOnce;
            auto fresh = std::make_shared<const WordStock>(std::move(**words), next_serial());
            // Filing happens before mutex_ is taken, so callers are not held up by it.
            if (earlier) fresh->file_as(*earlier, stop);
            read->stock = std::move(fresh);
          }
        }
      }
      std::lock_guard lock(mutex_);
      if (read) read_ = std::move(read);
      reading_ = false;
    });
  } catch (const std::system_error&) {
    // No thread: the keys go on with the last stock, and the next stamp tries again.
    reading_ = false;
  }
}

void KeptWordStock::read_later(std::optional<sqlite::CommitStamp> stamp, std::size_t rows) {
  if (!stamp || !text::caches_on()) return;
  std::lock_guard lock(mutex_);
  adopt_read();
  // The row count can only raise large_, not clear it. A table not known to be large is left for
  // stock() to read.
  if (rows > kReadAtOnce) large_ = true;
  if (large_ && stamp_ != stamp) start_reading(*stamp);
}

KeptWordStock::Stock KeptWordStock::stock(sqlite::Connection& reader, Caller caller) {
  const std::optional<sqlite::CommitStamp> stamp = reader.commit_stamp();
  // With the caches off even a key reads the whole table afresh, so its answer does not depend on
  // what was kept.
  const bool on_key = caller == Caller::Key && text::caches_on();
  {
    std::lock_guard lock(mutex_);
    // Without a stamp no stock could be kept: reading the whole table on every key costs more
    // than the words are worth.
    if (!stamp) return kept_;
    if (text::caches_on()) {
      adopt_read();
      if (stamp_ == stamp) return kept_;
      if (large_ && on_key) {
        start_reading(*stamp);
        return kept_;
      }
    }
  }
  // On the key only a small table is read: one grown large is read off the key.
  auto words = sqlite::in_read_transaction(
      reader, [&]() -> sqlite::Result<std::optional<std::vector<StoredWord>>> {
        // The count and the read share one transaction, so both see the same state of the table.
        if (on_key) {
          auto many = holds_many(reader);
          if (!many) return std::unexpected(many.error());
          if (*many) return std::nullopt;
        }
        return read_words(reader);
      });
  // A failed read is not reported: the caller gets the last kept stock, which may be older than
  // the file, or null.
  if (!words) return last();
  // On the key, nullopt means more than kReadAtOnce rows or more than most_; either way the table
  // is read by the thread from now on. Off the key it means only more than most_, and the call
  // goes on to return null.
  if (!*words && on_key) {
    std::lock_guard lock(mutex_);
    large_ = true;
    start_reading(*stamp);
    return kept_;
  }
  Stock fresh;
  if (*words) fresh = std::make_shared<const WordStock>(std::move(**words), next_serial());
  std::lock_guard lock(mutex_);
  // Words read across a commit belong to no one stamp: they answer this call only.
  if (reader.commit_stamp() == stamp) {
    stamp_ = stamp;
    kept_ = fresh;
    // A missing stock counts as large, because it means the table exceeded most_.
    large_ = !fresh || fresh->words().size() > kReadAtOnce;
  }
  return fresh;
}

// Null until a first read succeeds, and also when the table last read was over most_.
KeptWordStock::Stock KeptWordStock::last() const {
  std::lock_guard lock(mutex_);
  return kept_;
}

}  // namespace hoana::userdata::database
