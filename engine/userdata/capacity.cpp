/*
 * Keeps a learning table near its row limit in two steps. should_enforce counts recorded rows
 * under a mutex and says when a check is due; the enforce methods then count the table and prune
 * it through the connection they are given.
 */
#include "engine/userdata/capacity.h"

#include <limits>
#include <string>

namespace hoana::userdata::capacity {

bool LearningCapacity::should_enforce(std::uint64_t rows) {
  std::lock_guard lock(mutex_);
  pending_ += rows;
  if (pending_ < limits_.interval) return false;
  // The excess is dropped, not carried over: with an interval of 100, 60 rows and then 50 give
  // true and restart from 0.
  pending_ = 0;
  return true;
}

sqlite::Result<> CapacityLimits::enforce(sqlite::Connection& connection) const {
  bool pruned = false;
  return enforce_noting(connection, pruned);
}

sqlite::Result<> CapacityLimits::enforce_noting(sqlite::Connection& connection,
                                                bool& pruned) const {
  // The table name is one of the stores' own constants, never outside text.
  const std::string table_name(table);
  auto count = sqlite::query_integer(connection, "SELECT COUNT(*) FROM " + table_name);
  if (!count) return std::unexpected(count.error());
  // A table exactly at the maximum is left alone. At 20001 rows with a maximum of 20000 and a
  // batch of 2000, one call leaves 18001.
  if (*count < 0 || static_cast<std::uint64_t>(*count) <= maximum) return {};
  auto prune = connection.prepare("DELETE FROM " + table_name + " WHERE id IN (SELECT id FROM " +
                                  table_name + " ORDER BY count ASC, last_used ASC LIMIT ?1)");
  if (!prune) return std::unexpected(prune.error());
  // The bound parameter is a signed 64-bit integer, so a larger batch is clamped before the cast.
  const std::uint64_t limit =
      std::min<std::uint64_t>(batch, std::numeric_limits<std::int64_t>::max());
  if (auto bound = prune->bind(1, static_cast<std::int64_t>(limit)); !bound) return bound;
  if (auto ran = prune->run(); !ran) return ran;
  // The flag is never cleared here, so the caller must start it at false.
  if (limit > 0) pruned = true;
  return {};
}

}  // namespace hoana::userdata::capacity
