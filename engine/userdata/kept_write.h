// A queued write whose commit brings a store's kept reads along: after the work succeeded, the
// worker reads what changed for them and, when no other connection committed meanwhile, hands
// that to the kept reads together with the file's stamps before and after. Inside the worker's
// group the hand-over waits for the group's commit, and a rollback drops it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/userdata/commit_watch.h"
#include "engine/userdata/database.h"
#include "engine/userdata/kept_reads.h"

namespace hoana::userdata::database {

// Drops the kept answers whose key begins with one of the given kept_key() parts: those of the
// questions a write can have changed.
template <typename V>
void forget_keyed_under(typename KeptReads<V>::Values& values,
                        const std::vector<std::string>& prefixes) {
  std::erase_if(values, [&](const auto& entry) {
    for (const std::string& prefix : prefixes) {
      if (entry.first.starts_with(prefix)) return true;
    }
    return false;
  });
}

// The update after a write that can have changed the answers under `prefixes`, or any answer
// when it pruned rows.
template <typename V>
std::function<void(typename KeptReads<V>::Values&)> forgetting(std::vector<std::string> prefixes,
                                                               bool all) {
  return [prefixes = std::move(prefixes), all](typename KeptReads<V>::Values& values) {
    if (all) {
      values.clear();
    } else {
      forget_keyed_under<V>(values, prefixes);
    }
  };
}

// Read on the writer after the commit: how to bring the kept answers along.
template <typename V>
using Applied = std::move_only_function<std::function<void(typename KeptReads<V>::Values&)>(
    sqlite::Connection&)>;

template <typename V>
void write_keeping(UserDataDatabase& database,
                   std::move_only_function<sqlite::Result<>(sqlite::Connection&)> work,
                   std::shared_ptr<KeptReads<V>> kept, Applied<V> applied) {
  database.write([work = std::move(work), kept = std::move(kept), applied = std::move(applied)](
                     sqlite::Connection& writer) mutable -> sqlite::Result<> {
    kept->begin_write();
    // Ends the write even when the work throws; the answers then stand for the old stamp.
    struct Ending {
      KeptReads<V>& kept;
      std::optional<CommitWatch::Stamps> stamps;
      std::function<void(typename KeptReads<V>::Values&)> update;
      bool held = false;
      ~Ending() {
        if (!held) kept.end_write(stamps, update);
      }
    } ending{*kept, std::nullopt, nullptr};
    const CommitWatch watch = CommitWatch::before(writer);
    auto done = work(writer);
    if (writer.in_transaction()) {
      // Inside the worker's group, whose commit may still fail: until it has committed, readers
      // keep the answers of the file as it was. A write that failed there may have left rows of
      // its own, which no update describes.
      auto update = done ? applied(writer) : forgetting<V>({}, true);
      const bool first = kept->hold_write(std::move(update));
      ending.held = true;
      // Watched from before the first held write's statements to after the group's commit.
      if (first) {
        writer.at_transaction_end([kept, watch, &writer](bool committed) {
          kept->end_held(committed ? watch.after(writer) : std::nullopt);
        });
      }
      return done;
    }
    if (!done) return done;
    ending.update = applied(writer);
    ending.stamps = watch.after(writer);
    return {};
  });
}

}  // namespace hoana::userdata::database
