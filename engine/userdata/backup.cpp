/*
 * Gathers the three user stores into one document text and merges such a text back. Export reads
 * all three stores before it builds anything. Import checks the document first, then writes custom
 * words, usage and pairs in that order, fitting the entries to the stores' needs on the way. The
 * first error ends either call, and an import that fails late does not report the counts of the
 * merges already done.
 */
#include "engine/userdata/backup.h"

#include <algorithm>

#include "engine/phonetics/api.h"
#include "engine/userdata/backup_document.h"
#include "engine/userdata/stores.h"

namespace hoana::userdata::backup {

namespace {

// Origin 1 marked entries the engine once learned by itself; the dictionary no longer keeps them.
constexpr std::int64_t kLearnedOrigin = 1;

// The custom dictionary has an error type of its own, which store_error does not take.
BackupError custom_error(const custom_dictionary::CustomDictionaryError& error) {
  return BackupError::store(error.describe());
}

}  // namespace

std::expected<std::string, BackupError> export_backup(stores::UserDataStores& stores,
                                                      std::string_view platform,
                                                      std::string_view app_version,
                                                      std::uint64_t exported_at_seconds) {
  auto custom = stores.custom_dictionary->all_rows();
  if (!custom) return std::unexpected(custom_error(custom.error()));
  auto frequency = stores.frequency->all_rows();
  // These two stores return an optional without a reason, so the message can only name the store.
  if (!frequency) return std::unexpected(BackupError::store("frequency store not readable"));
  auto association = stores.association->all_rows();
  if (!association) return std::unexpected(BackupError::store("association store not readable"));

  // The version stays 0 here; write_document puts version 3 into the text itself.
  BackupDocument document;
  document.app_version = app_version;
  document.platform = platform;
  document.exported_at = exported_at_text(exported_at_seconds);
  document.custom_dictionary.reserve(custom->size());
  // The rows are local and not needed again, so their strings are moved out. The empty braces
  // leave origin unset.
  for (custom_dictionary::CustomDictionaryRow& row : *custom) {
    document.custom_dictionary.push_back({std::move(row.hanzi), std::move(row.roman), {}});
  }
  document.user_frequency.reserve(frequency->size());
  for (frequency::FrequencyRow& row : *frequency) {
    document.user_frequency.push_back({std::move(row.word), std::move(row.tl), row.count});
  }
  document.user_association = std::move(*association);
  return write_document(document);
}

std::expected<ImportedCounts, BackupError> import_backup(stores::UserDataStores& stores,
                                                         std::string_view text) {
  auto document = read_document(text);
  if (!document) return std::unexpected(std::move(document.error()));
  // A document without a version reads as 0 and is refused here, before anything is written.
  // Versions above 3 pass and are treated like 3.
  if (document->version <= 0) {
    return std::unexpected(BackupError::unsupported_version(document->version));
  }
  ImportedCounts counts;

  std::vector<custom_dictionary::CustomDictionaryRow> custom;
  for (BackupCustomEntry& entry : document->custom_dictionary) {
    // Such entries are skipped without failing the import. A member missing from the document
    // reads as an empty string and so ends up here too.
    if (entry.origin == kLearnedOrigin || entry.roman.empty() || entry.hanzi.empty()) continue;
    custom.push_back(custom_dictionary::CustomDictionaryRow::create(std::move(entry.roman),
                                                                    std::move(entry.hanzi)));
  }
  custom_dictionary::sort_fresh_ids_in_write_order(custom);
  auto imported = stores.custom_dictionary->import_until_full(custom);
  if (!imported) return std::unexpected(custom_error(imported.error().error));
  // The store's own number, not custom.size(), so rows it did not take are not reported.
  counts.custom_dictionary = imported->imported;

  // A missing count reads as 0 and the reader lets negative ones through; both become 1, as an
  // entry stands for at least one use.
  for (frequency::FrequencyEntry& entry : document->user_frequency) {
    entry.count = std::max<std::int64_t>(entry.count, 1);
  }
  auto merged = stores.frequency->import_merge(std::move(document->user_frequency));
  if (!merged) return std::unexpected(store_error(merged.error()));
  counts.frequency = *merged;

  // Versions 1 and 2 wrote the pair readings in Pe̍h-ōe-jī.
  const bool legacy = document->version < kBackupVersion;
  for (association::AssociationRow& row : document->user_association) {
    row.count = std::max<std::int64_t>(row.count, 1);
    // A version 2 document has both readings converted; from version 3 on they are taken as
    // written. This must precede the merge: the readings are part of a pair's key, so an
    // unconverted one would make a second row beside the stored pair.
    if (legacy) {
      row.prev_tl = phonetics::api::poj_display_to_tl_display(row.prev_tl);
      row.next_tl = phonetics::api::poj_display_to_tl_display(row.next_tl);
    }
  }
  auto paired = stores.association->import_merge(std::move(document->user_association));
  if (!paired) return std::unexpected(store_error(paired.error()));
  counts.association = *paired;
  return counts;
}

}  // namespace hoana::userdata::backup
