// One "BEGIN IMMEDIATE;" transaction around a store job's statements, and a read transaction
// around a reader's.
#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "engine/userdata/sqlite.h"

namespace hoana::userdata::sqlite {

// Runs body (returning Result<T>) inside an immediate transaction: committed on success,
// rolled back on the first failure, whose error is the answer (the rollback's own is ignored).
// Inside a transaction already open (the worker's group commit), the body gets a savepoint
// instead: its failure undoes its own statements and leaves the others' to the outer commit.
template <typename F>
auto in_transaction(Connection& connection, F&& body) -> std::invoke_result_t<F&> {
  if (connection.in_transaction()) {
    if (auto begun = connection.exec("SAVEPOINT job;"); !begun) {
      return std::unexpected(begun.error());
    }
    auto result = body();
    if (result) {
      auto released = connection.exec("RELEASE job;");
      if (released) return result;
      result = std::unexpected(released.error());
    }
    // Fails harmlessly when the error already rolled back the whole transaction.
    (void)connection.exec("ROLLBACK TO job; RELEASE job;");
    return result;
  }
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

// Runs body (returning Result<T>) inside a deferred transaction on a reader connection: its
// statements share one snapshot of the file and take the read lock once.
template <typename F>
auto in_read_transaction(Connection& connection, F&& body) -> std::invoke_result_t<F&> {
  // Never destroyed: store workers may still run statements while the process exits.
  static const std::string& kBegin = *new std::string("BEGIN");
  static const std::string& kCommit = *new std::string("COMMIT");
  auto begin = connection.cached(kBegin);
  if (!begin) return std::unexpected(begin.error());
  if (auto begun = (*begin)->run(); !begun) return std::unexpected(begun.error());
  // A body that throws must not leave the reader inside the transaction: every later BEGIN
  // would fail and the old snapshot would hold the journal.
  struct EndOnUnwind {
    Connection& connection;
    bool armed = true;
    ~EndOnUnwind() {
      if (!armed) return;
      try {
        (void)connection.exec("ROLLBACK;");
      } catch (...) {
      }
    }
  } guard{connection};
  auto result = body();
  guard.armed = false;
  auto commit = connection.cached(kCommit);
  auto ended = commit ? (*commit)->run() : Result<>(std::unexpected(commit.error()));
  if (!ended) {
    (void)connection.exec("ROLLBACK;");
    if (result) result = std::unexpected(ended.error());
  }
  return result;
}

}  // namespace hoana::userdata::sqlite
