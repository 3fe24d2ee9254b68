// Bulk imports and the single add of a learned word. Keys are derived on the caller's thread,
// outside any transaction; each batch of 500 rows is one transaction on the worker.
#include <algorithm>
#include <numeric>
#include <optional>
#include <span>
#include <unordered_set>
#include <utility>

#include "engine/phonetics/api.h"
#include "engine/userdata/bulk_writes.h"
#include "engine/userdata/custom/custom_dictionary_sql.h"
#include "engine/userdata/custom/custom_dictionary_statements.h"
#include "engine/userdata/custom/custom_dictionary_store.h"
#include "engine/userdata/custom/entry_text.h"
#include "engine/userdata/table_jobs.h"
#include "engine/userdata/transaction.h"

namespace hoana::userdata::custom_dictionary {

namespace {

using sqlite::Connection;
template <typename T = void>
using Result = CustomDictionaryStore::Result<T>;

struct BatchRow {
  CustomDictionaryRow row;
  const std::vector<CustomSearchKey>* keys;
};

sqlite::Result<bool> pair_stored(Connection& writer, const CustomDictionaryRow& row) {
  auto statement = writer.cached(std::string(sql::kPairExists));
  if (!statement) return std::unexpected(statement.error());
  if (auto bound = database::bind_texts(**statement, {row.roman, row.hanzi}); !bound) {
    return std::unexpected(bound.error());
  }
  auto found = (*statement)->step();
  (*statement)->reset();
  return found;
}

// Writes the rows not stored yet while there is room; answers how many it wrote.
Result<std::size_t> import_batch(Connection& writer, std::span<const BatchRow> batch,
                                 std::size_t maximum) {
  return sqlite::in_transaction(writer, [&]() -> Result<std::size_t> {
    auto count = entry_count(writer);
    if (!count) return std::unexpected(count.error());
    const std::size_t room = *count < maximum ? maximum - *count : 0;
    std::size_t written = 0;
    for (const BatchRow& keyed : batch) {
      if (written == room) break;
      auto stored = pair_stored(writer, keyed.row);
      if (!stored) return std::unexpected(stored.error());
      if (*stored) continue;
      if (auto done = write_row(writer, keyed.row, *keyed.keys); !done) {
        return std::unexpected(done.error());
      }
      ++written;
    }
    return written;
  });
}

using bulk_writes::WriterSettings;

struct ImportStart {
  // Nothing when the settings could not be read; the import then runs with the store's own.
  std::optional<WriterSettings> relaxed;
  std::optional<std::size_t> stored;
};

ImportStart start_import(database::UserDataDatabase& database) {
  return database
      .perform([](Connection& writer) -> Result<ImportStart> {
        ImportStart start{bulk_writes::relax(writer, bulk_writes::kBatchCacheKiB), std::nullopt};
        if (auto count = entry_count(writer)) start.stored = *count;
        return start;
      })
      .value_or(ImportStart{});
}

// The kept rows in the order `written_before` gives their rows as given; `given` holds each
// kept row's place in `rows`.
std::vector<CustomDictionaryRow> in_write_order(std::vector<CustomDictionaryRow> kept,
                                                std::span<const std::size_t> given,
                                                std::span<const CustomDictionaryRow> rows) {
  std::vector<std::size_t> order(kept.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) {
    return written_before(rows[given[a]], rows[given[b]]);
  });
  std::vector<CustomDictionaryRow> ordered;
  ordered.reserve(kept.size());
  for (std::size_t i : order) ordered.push_back(std::move(kept[i]));
  return ordered;
}

void restore_writer(database::UserDataDatabase& database, const WriterSettings& saved) {
  (void)database.perform([saved](Connection& writer) -> Result<> {
    bulk_writes::restore(writer, saved);
    return {};
  });
  // The journal still holds thousands of pages from the last batches, and with the store's own
  // checkpoint size the next commit (a single edit, or the next import's first batch) would copy
  // them all into the file; the journal file would keep its size. Queued, so the import's reply
  // does not wait for it; the batches are already durable in the journal.
  database.write([](Connection& writer) { return bulk_writes::checkpoint(writer); },
                 database::UserDataDatabase::WriteMode::Alone);
}

}  // namespace

std::expected<ImportCounts, ImportFailure> CustomDictionaryStore::import_until_full(
    const std::vector<CustomDictionaryRow>& rows) {
  if (rows.empty()) return ImportCounts{};
  std::unordered_set<CustomDictionaryIdentity, CustomDictionaryIdentityHash> seen;
  std::vector<CustomDictionaryRow> kept;
  std::vector<std::size_t> given;
  std::size_t unfit = 0;
  std::string first_unfit;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    CustomDictionaryRow stored = with_stored_roman(rows[i]);
    if (auto refused = unfit_text(stored)) {
      if (unfit++ == 0) first_unfit = refused->describe();
      continue;
    }
    if (seen.insert(stored.identity()).second) {
      kept.push_back(std::move(stored));
      given.push_back(i);
    }
  }
  KeysByReading keys_by_reading;
  for (const CustomDictionaryRow& row : kept) {
    if (keys_by_reading.contains(row.roman)) continue;
    std::vector<CustomSearchKey> keys = search_keys(row.roman);
    if (keys.empty()) {
      return std::unexpected(ImportFailure{CustomDictionaryError::unsearchable(row.roman)});
    }
    keys_by_reading.emplace(row.roman, std::move(keys));
  }
  // Even one batch of random ids dirties more index pages than the store's own cache holds: it
  // would spill them into the journal mid-transaction, rewrite them there and checksum the
  // journal again at the commit.
  const ImportStart begun = start_import(database_);
  const std::optional<WriterSettings>& relaxed = begun.relaxed;
  // Written in list order, random readings put every batch's keys all over the key index, and
  // each commit copies nearly all of its pages into the journal. When room could run out, the
  // list order decides which rows get in, so it stays.
  if (begun.stored && *begun.stored + kept.size() <= maximum_entries_) {
    kept = in_write_order(std::move(kept), given, rows);
  }
  std::size_t imported = 0;
  std::optional<CustomDictionaryError> failure;
  for (std::size_t start = 0; start < kept.size() && !failure; start += kBatchRows) {
    const std::size_t end = std::min(kept.size(), start + kBatchRows);
    std::vector<BatchRow> batch;
    batch.reserve(end - start);
    for (std::size_t i = start; i < end; ++i) {
      const auto* keys = &keys_by_reading.find(kept[i].roman)->second;
      batch.push_back({std::move(kept[i]), keys});
    }
    const bool last = end == kept.size();
    auto written = database_.perform([batch = std::move(batch), maximum = maximum_entries_,
                                      sync = last ? relaxed : std::nullopt](Connection& writer) {
      if (sync) bulk_writes::sync_again(writer, *sync);
      return import_batch(writer, batch, maximum);
    });
    if (written) {
      imported += *written;
    } else {
      failure = std::move(written.error());
    }
  }
  if (relaxed) restore_writer(database_, *relaxed);
  read_kept_again();
  if (failure) return std::unexpected(ImportFailure{std::move(*failure), imported});
  return ImportCounts{imported, rows.size() - imported, unfit, std::move(first_unfit)};
}

std::expected<ImportCounts, ImportFailure> CustomDictionaryStore::batch_import(
    const std::vector<CustomDictionaryRow>& rows) {
  if (rows.size() > maximum_entries_) {
    return std::unexpected(ImportFailure{CustomDictionaryError::full(maximum_entries_)});
  }
  return import_until_full(rows);
}

Result<> CustomDictionaryStore::add_unless_stored(CustomDictionaryRow given) {
  auto keyed = stored_with_keys(std::move(given));
  if (!keyed) return std::unexpected(std::move(keyed.error()));
  auto written = database_.perform(
      [keyed = std::move(*keyed), maximum = maximum_entries_](Connection& writer) -> Result<> {
        const CustomDictionaryRow& row = keyed.row;
        return sqlite::in_transaction(writer, [&]() -> Result<> {
          using phonetics::api::canonical_tl_form;
          const std::string canonical = canonical_tl_form(row.roman, phonetics::InputMode::Tl);
          auto statement = writer.prepare(sql::kRomansOfHanzi);
          if (!statement) return std::unexpected(statement.error());
          if (auto bound = statement->bind(1, row.hanzi); !bound) {
            return std::unexpected(bound.error());
          }
          for (;;) {
            auto next = statement->step();
            if (!next) return std::unexpected(next.error());
            if (!*next) break;
            auto roman = statement->text(0);
            if (!roman) return std::unexpected(roman.error());
            if (canonical_tl_form(*roman, phonetics::InputMode::Tl) == canonical) return {};
          }
          return write_if_room(writer, row, keyed.keys, maximum);
        });
      });
  read_kept_again();
  return written;
}

}  // namespace hoana::userdata::custom_dictionary
