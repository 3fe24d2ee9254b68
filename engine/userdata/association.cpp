/*
 * Counts in an SQLite table how often one word was committed right after another, and answers
 * which words followed a given one. New pairs go to the writer as a queued job, along with a
 * callback that names the first words whose kept answers may now be stale; lookups go through
 * those kept answers, so typing on need not query again. Merging a backup waits for its result
 * instead, and takes the larger of two counts rather than their sum.
 */
#include "engine/userdata/association.h"

#include <algorithm>
#include <limits>

#include "engine/userdata/following_rows.h"
#include "engine/userdata/kept_write.h"
#include "engine/userdata/table_jobs.h"
#include "engine/userdata/transaction.h"

namespace hoana::userdata::association {

namespace {

using database::UserDataDatabaseError;

// The 6 is the same number create_current stores as the file's user_version.
constexpr database::SchemaDescription kSchema{&apply_schema, 6, true};

// A new pair starts at 1 and a known one goes up by 1. The conflict clause needs the table's
// UNIQUE key over the same four columns. SQLite holds NULLs in such a key to be distinct, so a
// missing reading has to be bound as '' for the pair to meet its earlier row.
constexpr std::string_view kUpsertOne =
    "INSERT INTO user_association (prev_word, prev_tl, next_word, next_tl, count, last_used) "
    "VALUES (?1, ?2, ?3, ?4, 1, CURRENT_TIMESTAMP) "
    "ON CONFLICT(prev_word, prev_tl, next_word, next_tl) "
    "DO UPDATE SET count = count + 1, last_used = CURRENT_TIMESTAMP";

// The larger count wins, so merging the same backup twice raises nothing: a stored 5 stays 5
// against an imported 3 and becomes 8 against an imported 8. The rows carry no time, so last_used
// becomes the time of the merge.
constexpr std::string_view kUpsertMax =
    "INSERT INTO user_association (prev_word, prev_tl, next_word, next_tl, count, last_used) "
    "VALUES (?1, ?2, ?3, ?4, ?5, CURRENT_TIMESTAMP) "
    "ON CONFLICT(prev_word, prev_tl, next_word, next_tl) "
    "DO UPDATE SET count = MAX(count, excluded.count), last_used = CURRENT_TIMESTAMP";

sqlite::Result<AssociationRow> decode_whole(const sqlite::Statement& row) {
  AssociationRow decoded;
  // The order must match the SELECT in all_rows, since a column's index picks the field it fills.
  std::string* texts[] = {&decoded.prev_word, &decoded.prev_tl, &decoded.next_word,
                          &decoded.next_tl};
  for (int column = 0; column < 4; ++column) {
    // A NULL reading is the empty one, as for the followers; else such a file never backs up.
    if ((column == 1 || column == 3) && row.is_null(column)) continue;
    auto text = row.text(column);
    if (!text) return std::unexpected(text.error());
    *texts[column] = std::move(*text);
  }
  auto count = row.integer(4);
  if (!count) return std::unexpected(count.error());
  decoded.count = *count;
  return decoded;
}

}  // namespace

UserAssociationStore::UserAssociationStore(std::filesystem::path path,
                                           database::JournalMode journal,
                                           capacity::CapacityLimits limits)
    : database_(std::string(kStoreName), std::move(path), journal, kSchema), capacity_(limits) {}

void UserAssociationStore::record(const std::vector<AssociationPair>& pairs) {
  // Pairs lacking a word are dropped first, so that they neither queue an empty job nor count
  // towards the capacity check.
  std::vector<AssociationPair> kept;
  for (const AssociationPair& pair : pairs) {
    if (!pair.prev_word.empty() && !pair.next_word.empty()) kept.push_back(pair);
  }
  if (kept.empty()) return;
  std::optional<capacity::CapacityLimits> prune;
  // Decided now, while the job runs later; the job therefore carries its own copy of the limits.
  if (capacity_.should_enforce(kept.size())) prune = capacity_.limits();
  // The followers of each first word may have changed; the others stand.
  std::vector<std::string> changed;
  // The key holds the word alone, whereas rows_following adds the reading and the limit to it: a
  // new pair may change the answer for any reading and limit of that word.
  for (const AssociationPair& pair : kept) changed.push_back(database::kept_key({pair.prev_word}));
  // Set once the capacity check deleted rows, which may be anyone's followers.
  auto pruned = std::make_shared<bool>(false);
  // The flag is shared, not copied: the job sets it after this callback has been made, and a
  // copied bool would still say false.
  database::Applied<std::vector<FollowingRow>> applied = [changed = std::move(changed),
                                                          pruned](sqlite::Connection&) {
    return database::forgetting<std::vector<FollowingRow>>(changed, *pruned);
  };
  database::write_keeping(
      database_,
      [kept = std::move(kept), prune, pruned](sqlite::Connection& writer) {
        // The upserts and the pruning share one transaction, and the first error leaves it with
        // that error.
        return sqlite::in_transaction(writer, [&]() -> sqlite::Result<> {
          auto upsert = writer.cached(std::string(kUpsertOne));
          if (!upsert) return std::unexpected(upsert.error());
          // A statement that has been stepped takes no new bindings until it is reset, and a
          // cached one may also come back from earlier use.
          for (const AssociationPair& pair : kept) {
            (*upsert)->reset();
            if (auto bound = database::bind_texts(
                    **upsert, {pair.prev_word, pair.prev_tl, pair.next_word, pair.next_tl});
                !bound) {
              return bound;
            }
            if (auto ran = (*upsert)->run(); !ran) return ran;
          }
          // Pruning comes after the upserts so that the new rows are counted too, and it notes in
          // the flag whether rows were deleted.
          if (prune) return prune->enforce_noting(writer, *pruned);
          return {};
        });
      },
      kept_, std::move(applied));
}

std::optional<std::vector<FollowingRow>> UserAssociationStore::rows_following(
    std::string_view prev_word, std::string_view prev_tl, std::uint64_t limit) {
  // SQLite integers are signed. A plain cast would turn the largest unsigned limit into -1, so
  // anything above the signed maximum is lowered to it.
  const auto bound_limit = static_cast<std::int64_t>(
      std::min<std::uint64_t>(limit, std::numeric_limits<std::int64_t>::max()));
  return database_.try_read(
      [&](sqlite::Connection& reader) -> sqlite::Result<std::vector<FollowingRow>> {
        // Everything the query depends on belongs in the key, or one question would get the answer
        // of another. The lowered limit is used, so all oversized limits share one entry.
        std::string key = database::kept_key({prev_word, prev_tl, std::to_string(bound_limit)});
        return kept_->answer(reader, std::move(key), [&] {
          return read_following(reader, prev_word, prev_tl, bound_limit);
        });
      });
}

std::optional<std::vector<AssociationRow>> UserAssociationStore::all_rows() {
  // Recorded pairs may still be queued; without this wait a backup made right after typing would
  // miss them.
  database_.wait_for_queued_writes();
  return database_.try_read(
      [](sqlite::Connection& reader) -> sqlite::Result<std::vector<AssociationRow>> {
        auto statement = reader.cached(
            "SELECT prev_word, prev_tl, next_word, next_tl, count FROM user_association "
            "ORDER BY count DESC, last_used DESC, prev_word ASC, next_word ASC");
        if (!statement) return std::unexpected(statement.error());
        return database::collect_rows(**statement, decode_whole);
      });
}

std::expected<std::uint64_t, UserDataDatabaseError> UserAssociationStore::import_merge(
    std::vector<AssociationRow> rows) {
  return database_.perform(
      [rows = std::move(rows), limits = capacity_.limits()](
          sqlite::Connection& writer) -> std::expected<std::uint64_t, UserDataDatabaseError> {
        return database::from_sqlite(
            sqlite::in_transaction(writer, [&]() -> sqlite::Result<std::uint64_t> {
              auto upsert = writer.prepare(kUpsertMax);
              if (!upsert) return std::unexpected(upsert.error());
              // Counts the rows sent to the table, even those that left a larger stored count as
              // it was. Of three rows, one with an empty next_word, the result is 2, and the
              // pruning below does not lower it.
              std::uint64_t written = 0;
              for (const AssociationRow& row : rows) {
                if (row.prev_word.empty() || row.next_word.empty()) continue;
                upsert->reset();
                if (auto bound = database::bind_texts(
                        *upsert, {row.prev_word, row.prev_tl, row.next_word, row.next_tl});
                    !bound) {
                  return std::unexpected(bound.error());
                }
                if (auto bound = upsert->bind(5, row.count); !bound) {
                  return std::unexpected(bound.error());
                }
                if (auto ran = upsert->run(); !ran) return std::unexpected(ran.error());
                ++written;
              }
              // Runs on each merge without asking should_enforce, since one import can bring in
              // many rows at once. An error here fails the whole merge.
              if (auto pruned = limits.enforce(writer); !pruned) {
                return std::unexpected(pruned.error());
              }
              return written;
            }));
      });
}

std::expected<void, UserDataDatabaseError> UserAssociationStore::delete_all() {
  return database::delete_all_rows(database_, "user_association");
}

}  // namespace hoana::userdata::association
