// What the learning records page decides without widgets: its texts, which buttons act, the
// choices, paging, searching and which list result still counts.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/core/settings/learning_records.h"
#include "desktop/core/settings/presentation.h"
#include "linux/settings/jobs/run_in_background.h"
#include "linux/settings/pages/paged_list.h"

namespace hoana::linux_settings::pages::learning_records {

using desktop_core::settings::learning_records::LearningRecord;
using desktop_core::settings::learning_records::LearningRecordKind;
using desktop_core::settings::learning_records::LearningRecordOrder;
using desktop_core::settings::learning_records::LearningRecordPage;
using desktop_core::settings::presentation::PageMessage;
using desktop_core::strings::DisplayLanguage;

// The list asks the service for pages of the size the pager counts in.
static_assert(desktop_core::settings::learning_records::kPageSize == kListPageSize);
// The range of the Edit Count dialog.
inline constexpr double kMinCount = 1;
inline constexpr double kMaxCount = 1000000;

struct RecordsState : PagedList {
  std::optional<std::int64_t> selected_id;
  std::vector<LearningRecord> records;
  LearningRecordKind kind = hoana::engine::LEARNING_RECORD_KIND_FREQUENCY;
  LearningRecordOrder order = hoana::engine::LEARNING_RECORD_ORDER_MOST_USED;
  DisplayLanguage language = DisplayLanguage::Hanji;
};

// "Nothing Learned Yet" or "No results" for an empty page; none when it has records.
std::optional<std::string> status_text(const RecordsState& state);
// Reading, text, count and the date of the last use.
std::array<std::string, 4> row_texts(const LearningRecord& record);

struct Sensitivity {
  bool controls = false;
  bool previous = false;
  bool next = false;
  bool edit = false;
  bool add = false;
  bool remove = false;
  bool operator==(const Sensitivity&) const = default;
};
Sensitivity sensitivity(const RecordsState& state, bool working);

// A copy of the record at `index`; none out of range.
std::optional<LearningRecord> record_at(const RecordsState& state, int index);
// The selected record when it is on the page.
const LearningRecord* selected_record(const RecordsState& state);

// A kind or order row chose `position`; gives whether the list reloads (positions past the two
// choices change nothing). Goes back to the first page and clears the selection.
bool choose_kind(RecordsState& state, unsigned position);
bool choose_order(RecordsState& state, unsigned position);

// What one list job asks, copied when it starts.
struct ListRequest {
  std::uint64_t generation = 0;
  desktop_core::settings::PageQuery query;
  LearningRecordKind kind{};
  LearningRecordOrder order{};
};
ListRequest begin_reload(RecordsState& state);

using ListValue = std::expected<LearningRecordPage, std::string>;
struct ListApplied {
  bool redraw = false;
  std::optional<PageMessage> message;
};
// A result of an older generation is dropped without a redraw; a failure keeps the page.
ListApplied apply_list(RecordsState& state, std::uint64_t generation,
                       jobs::Outcome<ListValue> outcome);

// The Edit Count dialog: the count it opens with, within its range, and whether it notes that
// counts above 40 rank the same (only for word frequencies).
double dialog_count(const LearningRecord& record);
bool shows_cap_note(const LearningRecord& record);

}  // namespace hoana::linux_settings::pages::learning_records
