// Typed clients of the user-data service; sent with no settings snapshot and generation 0.
// Every function but `open` gives a UserDataError when no fitting answer came.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/core/engine/user_data_error.h"
#include "desktop/core/platform.h"
#include "desktop/core/settings/choices.h"
#include "protos/userdata.pb.h"

namespace hoana::desktop_core::engine::user_data {

using hoana::engine::CustomDictionaryEntry;
using hoana::engine::LearningRecord;
using hoana::engine::LearningRecordKind;
using hoana::engine::LearningRecordOrder;

template <typename T>
using Result = std::expected<T, UserDataError>;

// Files larger than this are refused before they are read.
inline constexpr std::uint64_t kCsvFileLimit = 5 * 1024 * 1024;

struct ResetFlags {
  bool frequency = false;
  bool association = false;
  bool custom_dictionary = false;
  bool learned_phrases = false;
};

struct CustomEntries {
  std::vector<CustomDictionaryEntry> entries;
  std::uint32_t total = 0;
  std::uint32_t matching_total = 0;
  std::uint32_t offset = 0;
};

struct CustomEntryPage {
  std::vector<CustomDictionaryEntry> entries;
  std::uint64_t page = 0;
  std::uint32_t matching_total = 0;
  std::uint32_t total = 0;
};

struct LearningRecordPage {
  std::vector<LearningRecord> records;
  std::uint64_t page = 0;
  std::uint32_t matching_total = 0;
  std::uint32_t total = 0;
};

struct ImportCounts {
  std::uint32_t imported = 0;
  std::uint32_t skipped = 0;
  bool operator==(const ImportCounts&) const = default;
};

// The result of the answer's user-data payload; StoreFailed when the engine said which store
// failed, NotAnswered when no answer came, the payload was another service's or it held no
// result.
std::expected<hoana::engine::UserDataResponse, UserDataError> user_data(
    hoana::engine::UserDataRequest method, std::string_view operation);

// Asks the service to open the four stores under the directory, in the background; true when
// it answered that it did.
bool open(const std::filesystem::path& directory, DesktopPlatform platform);

Result<void> reset(ResetFlags flags);
// Frequency, word pairs and learned phrases; the custom dictionary stays.
Result<void> clear_learning_records();
Result<void> delete_all_custom_entries();

// Limit and offset saturate at the largest 32-bit number.
Result<CustomEntries> list_custom_entries(std::string_view filter, std::uint64_t limit,
                                          std::uint64_t offset);
// A page size of 0 asks for nothing and numbers the page as if it were 1.
Result<CustomEntryPage> list_custom_page(std::string_view filter, std::uint64_t page,
                                         std::uint64_t page_size);
Result<std::vector<CustomDictionaryEntry>> search_custom_entries(
    std::string_view query, settings::choices::InputMode input_mode, std::uint64_t limit);
// An empty id saves a new entry.
Result<CustomDictionaryEntry> save_custom_entry(std::string_view id, std::string_view roman,
                                                std::string_view hanji);
// Also when no entry had the id.
Result<void> delete_custom_entry(std::string_view id);
Result<std::string> export_custom_csv();
// Reads a regular file of at most kCsvFileLimit bytes and sends it whole; a FIFO, a device or
// a directory is refused without waiting on it.
Result<ImportCounts> import_custom_csv_file(const std::filesystem::path& path);

// A page size of 0 counts as 1.
Result<LearningRecordPage> list_learning_page(LearningRecordKind kind, LearningRecordOrder order,
                                              std::string_view filter, std::uint64_t page,
                                              std::uint64_t page_size);
// Whether a record was removed.
Result<bool> delete_learning_record(const LearningRecord& record);
// The stored record, or nothing when the store no longer has it.
Result<std::optional<LearningRecord>> set_learning_record_count(const LearningRecord& record,
                                                                std::int64_t count);
Result<void> add_learning_record_to_custom_dictionary(const LearningRecord& record);

}  // namespace hoana::desktop_core::engine::user_data
