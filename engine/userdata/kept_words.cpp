#include "engine/userdata/kept_words.h"

#include <atomic>

#include "engine/text/caches.h"
#include "engine/userdata/table_jobs.h"
#include "engine/userdata/worker.h"

namespace hoana::userdata::database {

static_assert(WordStock::kSlots <= 8, "one bit a slot in ready_slots()");

namespace {

std::uint64_t next_serial() {
  static std::atomic<std::uint64_t> serial{0};
  return ++serial;
}

sqlite::Result<StoredWord> decode_word(const sqlite::Statement& row) {
  auto roman = row.text(0);
  if (!roman) return std::unexpected(roman.error());
  auto hanji = row.text(1);
  if (!hanji) return std::unexpected(hanji.error());
  return StoredWord{std::move(*roman), std::move(*hanji)};
}

}  // namespace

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

void WordStock::keep(std::size_t slot, Filed filed) const {
  std::call_once(built_[slot], [&] {
    filed_[slot] = std::move(filed);
    ready_.fetch_or(static_cast<std::uint8_t>(1U << slot), std::memory_order_release);
  });
}

const WordStock::Filed& WordStock::filed(std::size_t slot, Keys keys, std::size_t per_key) const {
  slot %= kSlots;
  if ((ready_.load(std::memory_order_acquire) >> slot & 1U) == 0) {
    keep(slot, *build(slot, keys, per_key, {}));
  }
  return filed_[slot];
}

std::uint8_t WordStock::ready_slots() const {
  // With the caches off a stock lives for one key: filed there, as its cold answer.
  if (words_.size() <= kFiledAtOnce || !text::caches_on()) return 0xFF;
  return ready_.load(std::memory_order_acquire);
}

void WordStock::file_later(std::size_t slot, Keys keys, std::size_t per_key) const {
  slot %= kSlots;
  std::lock_guard lock(builders_mutex_);
  if (builders_[slot].joinable()) return;
  builders_[slot] = std::jthread([this, slot, keys, per_key](std::stop_token stop) {
    yield_to_the_keys();
    if (auto filed = build(slot, keys, per_key, stop)) keep(slot, std::move(*filed));
  });
}

KeptWordStock::Stock KeptWordStock::stock(sqlite::Connection& reader) {
  const std::optional<sqlite::CommitStamp> stamp = reader.commit_stamp();
  {
    std::lock_guard lock(mutex_);
    // Without a stamp no stock could be kept: reading the whole table on every key costs more
    // than the words are worth.
    if (!stamp || (stamp_ == stamp && text::caches_on())) return kept_;
  }
  auto words = sqlite::in_read_transaction(
      reader, [&]() -> sqlite::Result<std::optional<std::vector<StoredWord>>> {
        auto statement = reader.cached(select_);
        if (!statement) return std::unexpected(statement.error());
        if (auto bound = (*statement)->bind(1, static_cast<std::int64_t>(most_) + 1); !bound) {
          return std::unexpected(bound.error());
        }
        auto all = database::collect_rows(**statement, decode_word);
        if (!all) return std::unexpected(all.error());
        if (all->size() > most_) return std::nullopt;
        return std::move(*all);
      });
  if (!words) return last();
  Stock fresh;
  if (*words) fresh = std::make_shared<const WordStock>(std::move(**words), next_serial());
  std::lock_guard lock(mutex_);
  // Words read across a commit belong to no one stamp: they answer this call only.
  if (reader.commit_stamp() == stamp) {
    stamp_ = stamp;
    kept_ = fresh;
  }
  return fresh;
}

KeptWordStock::Stock KeptWordStock::last() const {
  std::lock_guard lock(mutex_);
  return kept_;
}

}  // namespace hoana::userdata::database
