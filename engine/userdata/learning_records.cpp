/*
 * Lists, recounts and deletes the rows of either learned table. Each public function builds its
 * SQL and its values first, then moves them into a closure that the database of the record's kind
 * performs with its writer connection. A listing reads one page, and runs further count queries
 * only when that page comes back empty. Changes go through a RowGuard, so a record that no longer
 * matches its stored row changes nothing.
 */
#include "engine/userdata/learning_records.h"

#include <algorithm>
#include <vector>

#include "engine/userdata/capped.h"
#include "engine/userdata/custom/like_patterns.h"
#include "engine/userdata/stores.h"
#include "engine/userdata/table_jobs.h"
#include "engine/userdata/transaction.h"
#include "engine/userdata/white_space.h"

namespace hoana::userdata::learning_records {

namespace {

using database::UserDataDatabaseError;

constexpr std::int64_t kMinCount = 1;
constexpr std::int64_t kMaxCount = 1000000;

// Must pick the same side as table_for: the SQL names a table that has to exist in the database it
// is run on.
database::UserDataDatabase& database_for(stores::UserDataStores& stores, LearningRecordKind kind) {
  return kind == LearningRecordKind::Frequency ? stores.frequency->database()
                                               : stores.learned_phrases->database();
}

// Parameter 1 is the pattern when there is one; the page query's limit and offset are 2 and 3.
struct Listing {
  const Table* table = nullptr;
  LearningRecordKind kind = LearningRecordKind::Frequency;
  std::optional<std::string> pattern;
  std::int64_t limit = 0;
  LearningRecordOrder order = LearningRecordOrder::MostUsed;

  // Both LIKE terms share ?1, so one bind serves the two columns. The ESCAPE clause makes a
  // backslash in the pattern take a following % or _ literally.
  std::string where() const {
    if (!pattern) return {};
    return " WHERE (" + std::string(table->text_column) + " LIKE ?1 ESCAPE '\\' OR " +
           std::string(table->tl_column) + " LIKE ?1 ESCAPE '\\')";
  }

  // The window count is taken before LIMIT applies, so it covers all matching rows, while the
  // subquery ignores the filter. With 120 rows, 45 of them matching, and a limit of 20, each
  // returned row carries 45 and 120. The closing id makes the order total; without it, rows with
  // equal count and time could repeat or go missing between pages.
  std::string page_sql() const {
    const std::string count(table->count_column);
    const std::string last_used(table->last_used_column);
    const std::string sort = order == LearningRecordOrder::MostUsed
                                 ? count + " DESC, " + last_used + " DESC, id ASC"
                                 : last_used + " DESC, " + count + " DESC, id ASC";
    const std::string name(table->name);
    return "SELECT " + table->record_columns() + ", COUNT(*) OVER (), (SELECT COUNT(*) FROM " +
           name + ") FROM " + name + where() + " ORDER BY " + sort + " LIMIT ?2 OFFSET ?3";
  }

  // Without a pattern the SQL holds no ?1, and in the count query binding it would fail as out of
  // range. The page query keeps the numbers 2 and 3 either way.
  sqlite::Result<> bind_pattern(sqlite::Statement& statement) const {
    return pattern ? statement.bind(1, *pattern) : sqlite::Result<>{};
  }
};

struct Page {
  engine::LearningRecords records;
  // Stays true when no row came back, in which case the totals in records are not set either.
  bool empty = true;
};

sqlite::Result<Page> read_page(sqlite::Connection& writer, const Listing& listing,
                               std::int64_t offset) {
  auto statement = writer.prepare(listing.page_sql());
  if (!statement) return std::unexpected(statement.error());
  if (auto bound = listing.bind_pattern(*statement); !bound) return std::unexpected(bound.error());
  if (auto bound = statement->bind(2, listing.limit); !bound) return std::unexpected(bound.error());
  if (auto bound = statement->bind(3, offset); !bound) return std::unexpected(bound.error());
  Page page;
  for (;;) {
    auto row = statement->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) break;
    auto record = decode(*statement, listing.kind);
    if (!record) return std::unexpected(record.error());
    // Both totals repeat on every row, so the first one is enough. Columns 5 and 6 follow the five
    // record columns, 0 to 4, that decode reads.
    if (page.empty) {
      auto matching = statement->integer(5);
      if (!matching) return std::unexpected(matching.error());
      auto total = statement->integer(6);
      if (!total) return std::unexpected(total.error());
      page.records.set_matching_total(capped(*matching));
      page.records.set_total(capped(*total));
      page.empty = false;
    }
    *page.records.add_records() = std::move(*record);
  }
  // Reports the offset really read, which differs from the requested one after read_listing has
  // stepped back.
  page.records.set_offset(capped(offset));
  return page;
}

// Needed because a page without rows carries no window count. It uses the same where() and pattern
// as the page, so both agree on what matches.
sqlite::Result<std::int64_t> count_matching(sqlite::Connection& writer, const Listing& listing) {
  auto statement =
      writer.prepare("SELECT COUNT(*) FROM " + std::string(listing.table->name) + listing.where());
  if (!statement) return std::unexpected(statement.error());
  if (auto bound = listing.bind_pattern(*statement); !bound) return std::unexpected(bound.error());
  auto row = statement->step();
  if (!row) return std::unexpected(row.error());
  return *row ? statement->integer(0) : std::int64_t{0};
}

sqlite::Result<engine::LearningRecords> read_listing(sqlite::Connection& writer,
                                                     const Listing& listing, std::int64_t offset) {
  auto page = read_page(writer, listing, offset);
  if (!page) return std::unexpected(page.error());
  // The offset may lie past the end, for instance after deletions, so the last page that has rows
  // is read instead. With 45 matches, a limit of 20 and an offset of 60, (44 / 20) * 20 = 40 gives
  // the last five rows. Subtracting 1 matters at exact multiples: 40 matches give 20, not an empty
  // page at 40. No matches give 0.
  if (page->empty && offset > 0) {
    auto matching = count_matching(writer, listing);
    if (!matching) return std::unexpected(matching.error());
    // A limit of 0 has no pages to step back by; the request handler refuses it before here.
    const std::int64_t last_start =
        listing.limit == 0
            ? 0
            : (std::max<std::int64_t>(*matching - 1, 0) / listing.limit) * listing.limit;
    page = read_page(writer, listing, std::min(offset, last_start));
    if (!page) return std::unexpected(page.error());
  }
  // With a nonzero limit, a page still empty here means that nothing matches. The unfiltered total
  // has to be queried separately, since no row brought it along.
  if (page->empty) {
    auto total =
        sqlite::query_integer(writer, "SELECT COUNT(*) FROM " + std::string(listing.table->name));
    if (!total) return std::unexpected(total.error());
    page->records.set_total(capped(*total));
    page->records.set_matching_total(0);
  }
  return std::move(page->records);
}

}  // namespace

std::expected<engine::LearningRecords, UserDataDatabaseError> list(
    stores::UserDataStores& stores, LearningRecordKind kind, std::string_view filter,
    std::uint32_t limit, std::uint32_t offset, LearningRecordOrder order) {
  // The pointer stays valid inside the closure because table_for returns a reference to a
  // namespace-level constant.
  Listing listing{&table_for(kind), kind, std::nullopt, limit, order};
  const std::string_view trimmed = text::trim_white_space(filter);
  // A filter of nothing but white space lists the whole table.
  if (!trimmed.empty()) {
    listing.pattern = "%" + custom_dictionary::escaped_for_like(trimmed) + "%";
  }
  return database_for(stores, kind)
      .perform([listing = std::move(listing), offset](sqlite::Connection& writer)
                   -> std::expected<engine::LearningRecords, UserDataDatabaseError> {
        // Deferred: the page and its two counts come from one state of the file.
        if (auto begun = writer.exec("BEGIN;"); !begun) {
          return std::unexpected(UserDataDatabaseError::sqlite(std::move(begun.error())));
        }
        auto listed = read_listing(writer, listing, offset);
        // A failed commit replaces the result with its error and falls through to the rollback, so
        // the writer is not left inside a transaction that would make the next BEGIN fail. The
        // rollback's own result is dropped in favour of the first error.
        if (listed) {
          auto committed = writer.exec("COMMIT;");
          if (committed) return std::move(*listed);
          listed = std::unexpected(committed.error());
        }
        (void)writer.exec("ROLLBACK;");
        return database::from_sqlite(std::move(listed));
      });
}

std::expected<std::optional<engine::LearningRecord>, UserDataDatabaseError> set_count(
    stores::UserDataStores& stores, const engine::LearningRecord& record, std::int64_t count) {
  // A kind number other than 0 and 1 is handled as Frequency.
  const LearningRecordKind kind = kind_from(record.kind()).value_or(LearningRecordKind::Frequency);
  const Table& table = table_for(kind);
  // The guard starts at 2 because ?1 is the new count. RETURNING uses the record columns, so
  // decode can read the row as it stands after the update, with the clamped count.
  RowGuard guard = table.guard(record, 2);
  std::string sql = "UPDATE " + std::string(table.name) + " SET " +
                    std::string(table.count_column) + " = ?1 WHERE " + guard.condition +
                    " RETURNING " + table.record_columns();
  // For example, 0 becomes 1 and 5000000 becomes 1000000.
  const std::int64_t clamped = std::clamp(count, kMinCount, kMaxCount);
  return database_for(stores, kind)
      .perform([sql = std::move(sql), guard = std::move(guard), clamped,
                kind](sqlite::Connection& writer)
                   -> std::expected<std::optional<engine::LearningRecord>, UserDataDatabaseError> {
        // The inner lambda gives the early returns one sqlite result type, converted once below.
        auto updated = [&]() -> sqlite::Result<std::optional<engine::LearningRecord>> {
          auto statement = writer.prepare(sql);
          if (!statement) return std::unexpected(statement.error());
          if (auto bound = statement->bind(1, clamped); !bound) {
            return std::unexpected(bound.error());
          }
          if (auto bound = guard.bind(*statement, 2); !bound) return std::unexpected(bound.error());
          auto row = statement->step();
          if (!row) return std::unexpected(row.error());
          // No row means that the record is stale: its id is gone, or the text or reading under
          // that id has changed. That is an empty answer, not an error.
          if (!*row) return std::nullopt;
          // Decoded before the statement runs on, since its columns can be read only while it
          // stands on the row.
          auto decoded = decode(*statement, kind);
          if (!decoded) return std::unexpected(decoded.error());
          // The update is written once the statement has run to its end.
          if (auto rest = statement->run(); !rest) return std::unexpected(rest.error());
          return std::move(*decoded);
        }();
        return database::from_sqlite(std::move(updated));
      });
}

std::expected<bool, UserDataDatabaseError> delete_record(stores::UserDataStores& stores,
                                                         LearningRecordKind kind,
                                                         const engine::LearningRecord& record) {
  const Table& table = table_for(kind);
  RowGuard guard = table.guard(record, 1);
  std::string sql =
      "DELETE FROM " + std::string(table.name) + " WHERE " + guard.condition + " RETURNING id";
  return database_for(stores, kind)
      .perform([sql = std::move(sql), guard = std::move(guard), after_delete = table.after_delete](
                   sqlite::Connection& writer) -> std::expected<bool, UserDataDatabaseError> {
        // The row and whatever after_delete removes share one transaction, and an error from
        // either step becomes the result of the whole deletion.
        return database::from_sqlite(sqlite::in_transaction(writer, [&]() -> sqlite::Result<bool> {
          auto statement = writer.prepare(sql);
          if (!statement) return std::unexpected(statement.error());
          if (auto bound = guard.bind(*statement, 1); !bound) return std::unexpected(bound.error());
          std::size_t deleted = 0;
          // Stepping to the end finishes the DELETE before after_delete uses the same connection.
          for (;;) {
            auto row = statement->step();
            if (!row) return std::unexpected(row.error());
            if (!*row) break;
            ++deleted;
          }
          // Returns before after_delete: the id may still belong to a row whose text has changed,
          // and that row must keep its search keys.
          if (deleted == 0) return false;
          if (after_delete) {
            if (auto after = after_delete(writer, guard.id); !after) {
              return std::unexpected(after.error());
            }
          }
          return true;
        }));
      });
}

}  // namespace hoana::userdata::learning_records
