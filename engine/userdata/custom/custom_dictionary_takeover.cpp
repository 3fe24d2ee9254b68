// The upgrades that bring a file from another build in line with this one: keys derived anew
// for a file not yet taken over, and readings with tone digits rewritten with tone marks.
#include <sqlite3.h>

#include <algorithm>
#include <span>
#include <utility>

#include "engine/log/log.h"
#include "engine/phonetics/api.h"
#include "engine/phonetics/normal_form.h"
#include "engine/phonetics/strings.h"
#include "engine/userdata/bulk_writes.h"
#include "engine/userdata/custom/custom_dictionary_sql.h"
#include "engine/userdata/custom/custom_dictionary_statements.h"
#include "engine/userdata/custom/custom_dictionary_store.h"
#include "engine/userdata/schema_probes.h"
#include "engine/userdata/table_jobs.h"
#include "engine/userdata/transaction.h"

namespace hoana::userdata::custom_dictionary {

namespace {

using sqlite::Connection;
template <typename T = void>
using Result = CustomDictionaryStore::Result<T>;

constexpr std::string_view kTarget = "userdata::custom_dictionary";
// A file below this version is keyed again whatever its takeover mark says. The rewrite raises a
// lower version to this number, which later runs read as keyed.
constexpr std::int64_t kKeyedVersion = 4;

// One reading to rewrite. old_roman is the text found at inspection and guards the update, so a
// row edited since is left alone. keys stays empty until normalize_stored_romans_if_needed derives
// it from new_roman.
struct Normalized {
  std::string id;
  std::string old_roman;
  std::string new_roman;
  std::vector<CustomSearchKey> keys;
};

// The entries to re-key, or none when the file is taken over and keyed by this layout.
Result<std::optional<std::vector<EntryRoman>>> entries_to_rekey(Connection& writer) {
  // A file at version 3 has its entries listed even when marked. One at version 4 or above is
  // listed only when the mark is missing.
  auto version = database::user_version(writer);
  if (!version) return std::unexpected(version.error());
  if (*version >= kKeyedVersion) {
    auto marked = database::is_taken_over(writer);
    if (!marked) return std::unexpected(marked.error());
    if (*marked) return std::nullopt;
  }
  auto entries = entry_romans(writer);
  if (!entries) return std::unexpected(entries.error());
  return std::move(*entries);
}

// Compares the inspected entries with what the file holds now and replaces keys only where the
// reading is still the same. The version and the mark are written in the same transaction as the
// keys, so the file cannot be recorded as done while its keys are still to come.
Result<> rewrite_keys_in_transaction(Connection& writer, const std::vector<EntryRoman>& entries,
                                     const KeysByReading& keys_by_reading) {
  return sqlite::in_transaction(writer, [&]() -> Result<> {
    auto now = entry_romans(writer);
    if (!now) return std::unexpected(now.error());
    ::hoana::text::TextMap<std::string> roman_now;
    for (EntryRoman& entry : *now) roman_now.emplace(std::move(entry.id), std::move(entry.roman));
    for (const EntryRoman& entry : entries) {
      // Entries edited or deleted since the inspection got their keys from their own write.
      const auto current = roman_now.find(entry.id);
      if (current == roman_now.end() || current->second != entry.roman) continue;
      const auto keys = keys_by_reading.find(entry.roman);
      // Readings that derive no keys were never put in the map, so their entries pass through
      // untouched.
      if (keys == keys_by_reading.end()) continue;
      // A file this build's derivation keyed already needs only reads.
      auto same = holds_search_keys(writer, entry.id, keys->second);
      if (!same) return std::unexpected(same.error());
      if (*same) continue;
      if (auto done = replace_search_keys(writer, entry.id, keys->second); !done) {
        return std::unexpected(done.error());
      }
    }
    auto version = database::user_version(writer);
    if (!version) return std::unexpected(version.error());
    // The version is only ever raised: 2 becomes 4, while 6 stays 6.
    const std::int64_t raised = std::max(*version, kKeyedVersion);
    if (auto set = writer.exec("PRAGMA user_version = " + std::to_string(raised)); !set) {
      return std::unexpected(set.error());
    }
    if (auto marked = database::mark_taken_over(writer); !marked) {
      return std::unexpected(marked.error());
    }
    return {};
  });
}

// Every entry's keys go and come back in one transaction: its pages, all over the key indexes,
// have to stay in the cache until the commit.
Result<> rewrite_keys(Connection& writer, const std::vector<EntryRoman>& entries,
                      const KeysByReading& keys_by_reading) {
  // The settings are relaxed before the transaction begins and restored after it has ended,
  // whether it succeeded or not. When relaxing gives nothing back, the rewrite still runs and
  // there is nothing to restore.
  const auto saved = bulk_writes::relax(writer, bulk_writes::kWholeFileCacheKiB);
  auto rewritten = rewrite_keys_in_transaction(writer, entries, keys_by_reading);
  if (saved) bulk_writes::restore(writer, *saved);
  return rewritten;
}

Result<std::vector<Normalized>> readings_to_normalize(Connection& writer) {
  auto entries = entry_romans(writer);
  if (!entries) return std::unexpected(entries.error());
  std::vector<Normalized> out;
  for (EntryRoman& entry : *entries) {
    // Most readings are stored as typed with tone marks; testing spares their conversion on
    // every open.
    if (phonetics::api::keeps_tone_marks(entry.roman)) continue;
    std::string converted = phonetics::api::tone_digits_to_marks(entry.roman);
    // Only a reading that the conversion really changes is listed, so the rest cost neither a
    // write nor new keys.
    if (converted != entry.roman) {
      out.push_back({std::move(entry.id), std::move(entry.roman), std::move(converted), {}});
    }
  }
  return out;
}

// Rewrites one batch in a single transaction, each reading together with its keys, and returns how
// many rows changed. Rows skipped because they were edited meanwhile are not counted.
Result<std::size_t> normalize_batch(Connection& writer, std::span<const Normalized> batch) {
  return sqlite::in_transaction(writer, [&]() -> Result<std::size_t> {
    auto statement = writer.prepare(sql::kNormalizeRoman);
    if (!statement) return std::unexpected(statement.error());
    std::size_t changed = 0;
    for (const Normalized& entry : batch) {
      // The one prepared statement serves the whole batch. SQLite refuses new bindings on a
      // statement that has been stepped and not reset.
      statement->reset();
      auto bound = database::bind_texts(*statement, {entry.id, entry.old_roman, entry.new_roman});
      if (bound) bound = statement->run();
      if (!bound) return std::unexpected(bound.error());
      // Only a row still holding the reading read earlier is rewritten.
      if (sqlite3_changes64(writer.raw()) == 0) continue;
      // The change count was read before this call, because the statements run here would replace
      // it with their own.
      if (auto done = replace_search_keys(writer, entry.id, entry.keys); !done) {
        return std::unexpected(done.error());
      }
      ++changed;
    }
    return changed;
  });
}

}  // namespace

// Runs both upgrades with the long lock wait switched on, and switches it off again at the end. A
// failure is logged and not returned, and a failed re-keying does not keep the readings from being
// normalized.
void CustomDictionaryStore::finish_takeover() {
  database_.wait_long_for_locks(true);
  if (auto rekeyed = rederive_search_keys_if_needed(); !rekeyed) {
    log::emit(log::Level::Error, kTarget, "custom_dictionary.rederive_failed", "error",
              rekeyed.error().describe());
  }
  if (auto normalized = normalize_stored_romans_if_needed(); !normalized) {
    log::emit(log::Level::Error, kTarget, "custom_dictionary.normalize_failed", "error",
              normalized.error().describe());
  }
  database_.wait_long_for_locks(false);
}

// Works in three steps: list the entries, derive their keys, write them. The deriving falls
// between two calls on the database, so entries may change in the meantime, which is why the
// writing step compares readings again.
Result<> CustomDictionaryStore::rederive_search_keys_if_needed() {
  auto entries = database_.perform(entries_to_rekey);
  if (!entries) return std::unexpected(std::move(entries.error()));
  // No list means nothing to do, but an empty list goes on: a file without entries still has to
  // get its version and its mark.
  if (!*entries) return {};
  KeysByReading keys_by_reading;
  for (const EntryRoman& entry : **entries) {
    // Entries that share a reading share one derivation, so three words read alike cost one call
    // to search_keys.
    if (keys_by_reading.contains(entry.roman)) continue;
    std::vector<CustomSearchKey> keys = search_keys(entry.roman);
    // A reading without keys keeps the keys its entries have.
    if (!keys.empty()) keys_by_reading.emplace(entry.roman, std::move(keys));
  }
  return database_.perform([entries = std::move(**entries),
                            keys_by_reading = std::move(keys_by_reading)](Connection& writer) {
    return rewrite_keys(writer, entries, keys_by_reading);
  });
}

// Derives all keys before the first write, so a reading without keys ends the run with nothing
// rewritten. After that each batch has its own transaction, and a failure in a later one leaves
// the earlier batches in place.
Result<> CustomDictionaryStore::normalize_stored_romans_if_needed() {
  auto found = database_.perform(readings_to_normalize);
  if (!found) return std::unexpected(std::move(found.error()));
  if (found->empty()) return {};
  for (Normalized& entry : *found) {
    entry.keys = search_keys(entry.new_roman);
    if (entry.keys.empty())
      return std::unexpected(CustomDictionaryError::unsearchable(entry.new_roman));
  }
  std::size_t total = 0;
  for (std::size_t start = 0; start < found->size(); start += kBatchRows) {
    const std::size_t end = std::min(found->size(), start + kBatchRows);
    // Moving empties the strings but not the vector, so found->size() still bounds the loop. The
    // ranges do not overlap, so no row is moved twice.
    std::vector<Normalized> batch(std::make_move_iterator(found->begin() + start),
                                  std::make_move_iterator(found->begin() + end));
    auto changed = database_.perform(
        [batch = std::move(batch)](Connection& writer) { return normalize_batch(writer, batch); });
    if (!changed) return std::unexpected(std::move(changed.error()));
    // This can end up below found->size() when rows were edited or deleted after the inspection.
    total += *changed;
  }
  log::emit(log::Level::Info, kTarget, "custom_dictionary.normalized_romans", "count", total);
  return {};
}

}  // namespace hoana::userdata::custom_dictionary
