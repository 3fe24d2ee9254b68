// Whether the worker's own commits alone took a store file from one stamp to another, so that
// what they applied can bring the kept reads along instead of dropping them.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "engine/userdata/sqlite.h"

namespace hoana::userdata::database {

class CommitWatch {
 public:
  using Stamps = std::pair<sqlite::CommitStamp, sqlite::CommitStamp>;

  // Before the writer's transaction.
  static CommitWatch before(sqlite::Connection& writer);
  // After it committed: the stamps before and after, or nothing when another connection
  // committed meanwhile (or a stamp could not be read).
  std::optional<Stamps> after(sqlite::Connection& writer) const;

 private:
  std::optional<std::int64_t> version_;
  std::optional<sqlite::CommitStamp> stamp_;
};

}  // namespace hoana::userdata::database
