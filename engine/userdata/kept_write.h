// A queued write whose commit brings a store's kept reads along: after the work succeeded, the
// worker reads what changed for them and, when no other connection committed meanwhile, hands
// that to the kept reads together with the file's stamps before and after.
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
      ~Ending() { kept.end_write(stamps, update); }
    } ending{*kept, std::nullopt, nullptr};
    const CommitWatch watch = CommitWatch::before(writer);
    if (auto done = work(writer); !done) return done;
    ending.update = applied(writer);
    ending.stamps = watch.after(writer);
    return {};
  });
}

}  // namespace hoana::userdata::database
