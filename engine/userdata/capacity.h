// The row limit of a learning table: a cheap counter on the typing path, the count and the
// pruning later on the store's worker.
#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>

#include "engine/userdata/sqlite.h"

namespace hoana::userdata::capacity {

// What a pruning job carries: the limits without the counter.
struct CapacityLimits {
  std::string_view table;
  std::uint64_t maximum = 0;
  std::uint64_t batch = 0;
  std::uint64_t interval = 0;

  // Deletes one batch of the least-used rows when the table holds more than the maximum.
  sqlite::Result<> enforce(sqlite::Connection& connection) const;
  // The same, setting `pruned` when it deleted rows: a check that deletes none changes no reads.
  sqlite::Result<> enforce_noting(sqlite::Connection& connection, bool& pruned) const;
};

class LearningCapacity {
 public:
  explicit LearningCapacity(CapacityLimits limits) : limits_(limits) {}

  static constexpr CapacityLimits frequency() { return {"user_frequency", 20000, 2000, 100}; }
  static constexpr CapacityLimits association() { return {"user_association", 50000, 5000, 100}; }

  // Counts rows about to be recorded; true once every interval, which resets the count.
  bool should_enforce(std::uint64_t rows);
  sqlite::Result<> enforce(sqlite::Connection& connection) const {
    return limits_.enforce(connection);
  }
  const CapacityLimits& limits() const { return limits_; }

 private:
  CapacityLimits limits_;
  std::mutex mutex_;
  std::uint64_t pending_ = 0;
};

}  // namespace hoana::userdata::capacity
