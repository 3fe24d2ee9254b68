/*
 * Renders a BackupDocument as indented JSON text. write_document builds one array for each of the
 * document's three lists, moves them into a root object beside the version and the metadata, and
 * turns the whole into text as its last step. exported_at_text makes an ISO 8601 style time;
 * write_document copies the document's exportedAt text as it stands.
 */
#include <nlohmann/json.hpp>

#include "engine/userdata/backup_document.h"
#include "engine/userdata/timestamp.h"

namespace hoana::userdata::backup {

using nlohmann::json;

// Index 10 is the place right after a YYYY-MM-DD date, where the T separator goes. The timestamp
// text must be at least 11 characters long for this write to be in range.
std::string exported_at_text(std::uint64_t unix_seconds) {
  std::string text = timestamp::utc_timestamp(unix_seconds);
  text[10] = 'T';
  return text + "Z";
}

std::expected<std::string, BackupError> write_document(const BackupDocument& document) {
  // The default object keeps members sorted by name, which is the document's member order.
  json custom = json::array();
  for (const BackupCustomEntry& entry : document.custom_dictionary) {
    custom.push_back({{"hanzi", entry.hanzi}, {"roman", entry.roman}});
  }
  // Created as an array, so that a list with no rows is written as [] and not as null.
  json frequency = json::array();
  for (const frequency::FrequencyEntry& row : document.user_frequency) {
    frequency.push_back(
        {{"count", row.count}, {"lastUsed", ""}, {"tl", row.tl}, {"word", row.word}});
  }
  json association = json::array();
  for (const association::AssociationRow& row : document.user_association) {
    association.push_back({{"count", row.count},
                           {"lastUsed", ""},
                           {"nextTl", row.next_tl},
                           {"nextWord", row.next_word},
                           {"prevTl", row.prev_tl},
                           {"prevWord", row.prev_word}});
  }
  json root = {{"appVersion", document.app_version},
               {"customDictionary", std::move(custom)},
               {"exportedAt", document.exported_at},
               {"platform", document.platform},
               {"userAssociation", std::move(association)},
               {"userFrequency", std::move(frequency)},
               {"version", kBackupVersion}};
  // The writer throws on text that is not UTF-8; that is a store failure of the export.
  try {
    return root.dump(2);
  } catch (const json::exception& failure) {
    return std::unexpected(BackupError::store(failure.what()));
  }
}

}  // namespace hoana::userdata::backup
