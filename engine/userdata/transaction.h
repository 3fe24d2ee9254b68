// One "BEGIN IMMEDIATE;" transaction around a store job's statements.
#pragma once

#include <type_traits>
#include <utility>

#include "engine/userdata/sqlite.h"

namespace hoana::userdata::sqlite {

// Runs body (returning Result<T>) inside an immediate transaction: committed on success,
// rolled back on the first failure, whose error is the answer (the rollback's own is ignored).
template <typename F>
auto in_transaction(Connection& connection, F&& body) -> std::invoke_result_t<F&> {
  if (auto begun = connection.exec("BEGIN IMMEDIATE;"); !begun) {
    return std::unexpected(begun.error());
  }
  auto result = body();
  if (result) {
    auto committed = connection.exec("COMMIT;");
    if (committed) return result;
    result = std::unexpected(committed.error());
  }
  (void)connection.exec("ROLLBACK;");
  return result;
}

}  // namespace hoana::userdata::sqlite
