/*
 * Trades sync and checkpoint work for speed on one writer connection during a batched job, then
 * puts its settings back. relax returns the values that sync_again and restore need, so the caller
 * must keep them until the job ends.
 */
#include "engine/userdata/bulk_writes.h"

#include <algorithm>
#include <string>

namespace hoana::userdata::bulk_writes {
namespace {

constexpr std::int64_t kBulkCheckpointPages = 16384;
constexpr std::int64_t kSynchronousNormal = 1;

// The result is dropped, so callers are not told when a change fails.
void set(sqlite::Connection& writer, std::string_view pragma, std::int64_t value) {
  (void)writer.exec("PRAGMA " + std::string(pragma) + " = " + std::to_string(value));
}

}  // namespace

std::optional<WriterSettings> relax(sqlite::Connection& writer, std::int64_t cache_kib) {
  auto synchronous = sqlite::query_integer(writer, "PRAGMA synchronous");
  auto checkpoint = sqlite::query_integer(writer, "PRAGMA wal_autocheckpoint");
  auto cache = sqlite::query_integer(writer, "PRAGMA cache_size");
  // All three values are read before the first change, so an empty answer means there is nothing
  // to restore.
  if (!synchronous || !checkpoint || !cache) return std::nullopt;
  const WriterSettings saved{*synchronous, *checkpoint, *cache};
  set(writer, "cache_size", -cache_kib);
  // 0 turns checkpoints off, which would let the journal grow with every batch.
  if (saved.wal_autocheckpoint > 0) {
    set(writer, "wal_autocheckpoint", std::max(saved.wal_autocheckpoint, kBulkCheckpointPages));
  }
  // SQLite's higher levels sync more: 2 (FULL) drops to 1 (NORMAL), while 0 or 1 stays.
  if (saved.synchronous > kSynchronousNormal) set(writer, "synchronous", kSynchronousNormal);
  return saved;
}

void sync_again(sqlite::Connection& writer, const WriterSettings& saved) {
  if (saved.synchronous > kSynchronousNormal) set(writer, "synchronous", saved.synchronous);
}

// The saved cache size goes back exactly as read, sign included, since SQLite reads negative
// values as KiB and positive ones as pages.
void restore(sqlite::Connection& writer, const WriterSettings& saved) {
  set(writer, "synchronous", saved.synchronous);
  set(writer, "wal_autocheckpoint", saved.wal_autocheckpoint);
  set(writer, "cache_size", saved.cache_size);
}

sqlite::Result<> checkpoint(sqlite::Connection& writer) {
  return writer.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

}  // namespace hoana::userdata::bulk_writes
