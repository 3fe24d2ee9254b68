// Answers of a store's reader kept in memory while the file's committed content stays the same.
// The typing path asks the same questions key after key (the usage of words listed again, the
// followers of one context word); the file's commit stamp, a few loads from memory, tells whether
// any connection committed since, and the store's own worker brings the kept answers up to date
// when it commits, so that a key reads the file only for questions not asked before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/text/caches.h"
#include "engine/text/text_map.h"
#include "engine/userdata/sqlite.h"
#include "engine/userdata/transaction.h"

namespace hoana::userdata::database {

template <typename V>
class KeptReads {
 public:
  using Values = hoana::text::TextMap<V>;
  using Update = std::function<void(Values&)>;
  using Stamps = std::pair<sqlite::CommitStamp, sqlite::CommitStamp>;

  // Keeps answers to at most `most` questions, or, for a reader that keeps the whole table
  // (keep_all), at most `most_whole` answers.
  explicit KeptReads(std::size_t most, std::size_t most_whole = 0)
      : most_(most), most_whole_(most_whole) {}

  // The reader's side, under the reader's lock: a pass that sees the answers kept for the file
  // as it is now, or nothing kept when the worker is busy updating them or the file has no
  // stamp.
  class Pass {
   public:
    const V* find(std::string_view key) const {
      if (!lock_) return nullptr;
      const auto found = owner_.values_.find(key);
      return found == owner_.values_.end() ? nullptr : &found->second;
    }
    // Keeps answers read in this pass only when nothing was committed since it began: then they
    // are the file's content at the kept stamp.
    bool can_keep(sqlite::Connection& reader) const {
      return lock_ && stamp_ && reader.commit_stamp() == stamp_;
    }
    // True when the kept answers are the whole table's: a question without one has no rows.
    bool whole() const { return lock_ && owner_.whole_; }
    // True when keep_all() may be worth a read: not yet whole, and the table not found too big
    // for it once.
    bool may_keep_all() const { return lock_ && stamp_ && !owner_.whole_ && !owner_.too_big_; }
    // Keeps every answer of the table, read in this pass; can_keep() must hold. A table of more
    // answers than the whole may hold (or none, when the read stopped early) is not kept, nor
    // read whole again: it reads question by question from then on.
    void keep_all(std::optional<Values> all) {
      if (!all || all->size() > owner_.most_whole_) {
        owner_.too_big_ = true;
        return;
      }
      owner_.values_ = std::move(*all);
      owner_.whole_ = true;
    }
    // Makes room for `count` more answers; pointers from find() do not outlive this call.
    void reserve_room(std::size_t count) {
      if (owner_.values_.size() + count > owner_.most()) owner_.forget();
    }
    void keep(std::string key, V value) {
      reserve_room(1);
      owner_.values_.insert_or_assign(std::move(key), std::move(value));
    }

   private:
    friend class KeptReads;
    Pass(KeptReads& owner, sqlite::Connection& reader)
        : owner_(owner), lock_(owner.mutex_, std::try_to_lock) {
      if (!lock_) return;
      // With the caches off every pass reads around the kept answers, as while the worker writes.
      if (!text::caches_on()) {
        lock_.unlock();
        return;
      }
      stamp_ = reader.commit_stamp();
      if (stamp_ == owner_.stamp_) return;
      // The change may be the worker's own, whose answers it is about to hand over: read
      // around the kept ones until it has.
      if (owner_.writing_ > 0) {
        lock_.unlock();
        return;
      }
      owner_.forget();
      owner_.stamp_ = stamp_;
    }
    KeptReads& owner_;
    std::unique_lock<std::mutex> lock_;
    std::optional<sqlite::CommitStamp> stamp_;
  };

  Pass begin(sqlite::Connection& reader) { return Pass(*this, reader); }

  // The kept answer to `key`, or read()'s (a Result<V>), read in one read transaction and then
  // kept.
  template <typename F>
  sqlite::Result<V> answer(sqlite::Connection& reader, std::string key, F&& read) {
    Pass pass = begin(reader);
    if (const V* known = pass.find(key)) return *known;
    auto fresh = sqlite::in_read_transaction(reader, read);
    if (fresh && pass.can_keep(reader)) pass.keep(std::move(key), *fresh);
    return fresh;
  }

  // The worker's side, around a write of its own.
  void begin_write() {
    std::lock_guard lock(mutex_);
    ++writing_;
  }
  // Given the stamps before and after, when its commit alone took the file from the one to the
  // other, `update` brings the kept answers along. Kept answers of another stamp are left to the
  // reader's next pass to drop. An update that leaves nothing kept leaves a whole table to be
  // read again.
  void end_write(const std::optional<Stamps>& stamps, const Update& update) {
    std::lock_guard lock(mutex_);
    --writing_;
    if (!stamps || stamp_ != stamps->first) return;
    bring_along(update);
    stamp_ = stamps->second;
  }
  // A write inside a transaction that others' writes share: its update waits for that
  // transaction's end, and the write stays under way until then. True for the first update held
  // since the last end_held().
  bool hold_write(Update update) {
    std::lock_guard lock(mutex_);
    held_.push_back(std::move(update));
    return held_.size() == 1;
  }
  // The held writes' transaction ended: committed, from the one stamp to the other, their updates
  // bring the kept answers along in order, all at once; rolled back (no stamps), they are dropped,
  // and the writes a retry runs again hold theirs anew.
  void end_held(const std::optional<Stamps>& stamps) {
    std::lock_guard lock(mutex_);
    writing_ -= static_cast<int>(held_.size());
    const std::vector<Update> held = std::exchange(held_, {});
    if (!stamps || stamp_ != stamps->first) return;
    for (const Update& update : held) bring_along(update);
    stamp_ = stamps->second;
  }

 private:
  void bring_along(const Update& update) {
    if (update) update(values_);
    if (values_.size() > most() || values_.empty()) forget();
  }
  std::size_t most() const { return whole_ ? most_whole_ : most_; }
  void forget() {
    values_.clear();
    whole_ = false;
  }

  std::size_t most_;
  std::size_t most_whole_;
  std::mutex mutex_;
  std::optional<sqlite::CommitStamp> stamp_;
  Values values_;
  int writing_ = 0;
  // The updates of writes whose transaction has not ended yet.
  std::vector<Update> held_;
  // values_ holds every answer of the table at stamp_.
  bool whole_ = false;
  // The table once had more answers than most_whole_: tables rarely shrink.
  bool too_big_ = false;
};

// A key of several texts; a NUL cannot end one part early, as each is length-prefixed.
inline std::string kept_key(std::initializer_list<std::string_view> parts) {
  std::string key;
  for (const std::string_view part : parts) {
    key += std::to_string(part.size());
    key += ':';
    key += part;
  }
  return key;
}

}  // namespace hoana::userdata::database
