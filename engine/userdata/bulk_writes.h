// Writer settings for one job cut into many batches (an import of thousands of rows): what the
// batches change, and back again.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/userdata/sqlite.h"

namespace hoana::userdata::bulk_writes {

// The store's own settings, as they were before the job.
struct WriterSettings {
  std::int64_t synchronous = 0;
  std::int64_t wal_autocheckpoint = 0;
  std::int64_t cache_size = 0;
};

// Writer caches, in KiB. One transaction over every entry (the takeover's re-keying) keeps the
// pages of all the key indexes until its commit.
inline constexpr std::int64_t kWholeFileCacheKiB = 65536;
// One batch of an import: a batch of random readings and ids dirties up to ~24 MiB of index
// pages. A larger cache only grows the heap (a page fault per new page) as the file grows.
inline constexpr std::int64_t kBatchCacheKiB = 32768;

// Random keys put each batch's writes all over the indexes. A large cache keeps those pages
// between batches; a checkpoint every few batches writes each page into the file once rather
// than once per batch; commits without a sync leave the waiting to the checkpoints and the last
// commit. Nothing changes (and nothing is given) when a setting cannot be read; a failed change
// leaves that setting as it was.
std::optional<WriterSettings> relax(sqlite::Connection& writer, std::int64_t cache_kib);

// Before the last batch: its commit syncs again as the store says, and so makes every earlier
// batch durable too.
void sync_again(sqlite::Connection& writer, const WriterSettings& saved);

// After the job, whether it succeeded or not.
void restore(sqlite::Connection& writer, const WriterSettings& saved);

// Copies the journal into the file and truncates it, outside any transaction: after a job whose
// batches left more in the journal than the store's checkpoint size, which would otherwise stay
// on disk at its largest. Waits for readers as long as the writer's busy time-out; a journal a
// reader still needs is left as it is.
sqlite::Result<> checkpoint(sqlite::Connection& writer);

}  // namespace hoana::userdata::bulk_writes
