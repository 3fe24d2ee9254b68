// The worker's queued writes on the writer connection: the writes waiting together share one
// transaction and one commit, and another process's lock makes them wait rather than be lost.
#pragma once

#include <cstddef>
#include <deque>
#include <string_view>

#include "engine/userdata/sqlite.h"
#include "engine/userdata/worker.h"

namespace hoana::userdata::database {

// At most this many writes share one transaction.
inline constexpr std::size_t kGroupLimit = 1024;

// Applies the writes in order in one immediate transaction, committed once; writes that reach
// the queue before the commit join it, up to kGroupLimit. A write that fails is logged and
// dropped, as a write of its own would be; the others are committed, or retried in a
// transaction of their own when the failure took the transaction with it. A begin, statement or
// commit that finds the file locked by another process rolls back and tries again, for a bounded
// time, before the writes are given up.
void commit_writes(sqlite::Connection& writer, WorkerQueue& queue, std::deque<WriteMessage> writes,
                   std::string_view store_name);

// A write that no transaction may hold, run as it is.
void run_alone(sqlite::Connection& writer, WriteMessage& write, std::string_view store_name);

}  // namespace hoana::userdata::database
