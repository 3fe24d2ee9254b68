// The backup document: the JSON text of the custom words, word usage and word pairs, and its
// lenient reader that still refuses every value of the wrong type.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/userdata/association.h"
#include "engine/userdata/backup_error.h"
#include "engine/userdata/frequency.h"

namespace hoana::userdata::backup {

inline constexpr std::int64_t kBackupVersion = 3;

struct BackupCustomEntry {
  std::string hanzi;
  std::string roman;
  std::optional<std::int64_t> origin;
  bool operator==(const BackupCustomEntry&) const = default;
};

// What a document holds; members it does not carry read as empty, version 0.
struct BackupDocument {
  std::int64_t version = 0;
  std::string app_version;
  std::string exported_at;
  std::string platform;
  std::vector<BackupCustomEntry> custom_dictionary;
  std::vector<frequency::FrequencyEntry> user_frequency;
  std::vector<association::AssociationRow> user_association;
};

// The export time as "YYYY-MM-DDTHH:MM:SSZ".
std::string exported_at_text(std::uint64_t unix_seconds);

// The document of version 3, two-space indented, members in name order, no final line break.
// Custom entries are written without origin, frequency and pair rows with an empty "lastUsed".
std::expected<std::string, BackupError> write_document(const BackupDocument& document);

// NotBackup for text that is not one JSON object, holds a member twice or a value of a type
// the document does not allow; the version is not judged here.
std::expected<BackupDocument, BackupError> read_document(std::string_view text);

}  // namespace hoana::userdata::backup
