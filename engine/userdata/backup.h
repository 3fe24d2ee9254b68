// Saving the custom words, word usage and word pairs as one backup document, and merging such
// a document back into the open stores without deleting anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "engine/userdata/backup_error.h"

namespace hoana::userdata::stores {
struct UserDataStores;
}

namespace hoana::userdata::backup {

struct ImportedCounts {
  std::size_t custom_dictionary = 0;
  std::size_t frequency = 0;
  std::size_t association = 0;
  bool operator==(const ImportedCounts&) const = default;
};

// Fails with Store, and then nothing is returned, when a store cannot be read whole.
std::expected<std::string, BackupError> export_backup(stores::UserDataStores& stores,
                                                      std::string_view platform,
                                                      std::string_view app_version,
                                                      std::uint64_t exported_at_seconds);

// The three merges run one after the other; a failing one leaves the earlier ones written.
std::expected<ImportedCounts, BackupError> import_backup(stores::UserDataStores& stores,
                                                         std::string_view text);

}  // namespace hoana::userdata::backup
