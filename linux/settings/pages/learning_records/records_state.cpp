/*
 * Holds the page's decisions as functions over `RecordsState`, with no widgets involved. A choice
 * resets the paging and selection, `begin_reload` numbers and copies the request, and `apply_list`
 * accepts a result if its number is still the latest. The other functions derive texts, button
 * sensitivity and dialog values from the current state.
 */
#include "linux/settings/pages/learning_records/records_state.h"

#include <time.h>

#include <algorithm>

#include "desktop/core/strings/string_resolver.h"

namespace hoana::linux_settings::pages::learning_records {
namespace {

using desktop_core::strings::resolve_text;
using desktop_core::strings::generated::StringKey;

// The local zone's offset from UTC at that moment; 0 when the C library knows none.
std::int64_t local_offset_seconds(std::int64_t unix_seconds) {
  const time_t at = static_cast<time_t>(unix_seconds);
  struct tm local {};
  if (localtime_r(&at, &local) == nullptr) return 0;
  // Seconds east of UTC, including any daylight saving at that moment: a zone eight hours ahead
  // gives 28800.
  return local.tm_gmtoff;
}

}  // namespace

std::optional<std::string> status_text(const RecordsState& state) {
  if (!state.records.empty()) return std::nullopt;
  // An empty page under a search means no match; without a search it means that there are no
  // records of this kind.
  return std::string(resolve_text(
      state.language, state.query.empty() ? StringKey::i18n_dictionary_learningRecordsEmpty
                                          : StringKey::i18n_dictionary_noResults));
}

std::array<std::string, 4> row_texts(const LearningRecord& record) {
  // Milliseconds become whole seconds, so 5999 gives 5. A time of zero or less skips the zone
  // lookup and uses offset 0.
  const std::int64_t offset =
      record.last_used_ms() > 0 ? local_offset_seconds(record.last_used_ms() / 1000) : 0;
  return {record.tl(), record.text(), std::to_string(record.count()),
          desktop_core::settings::learning_records::last_used_label(record.last_used_ms(), offset)};
}

Sensitivity sensitivity(const RecordsState& state, bool working) {
  const PagerSensitivity pager = pager_sensitivity(state, working);
  Sensitivity out{.controls = pager.controls, .previous = pager.previous, .next = pager.next};
  // While a job works, all three record actions stay off even with a record selected.
  if (const LearningRecord* record = selected_record(state); record != nullptr && !working) {
    out.edit = true;
    out.add = record->can_add_to_custom_dictionary();
    out.remove = true;
  }
  return out;
}

std::optional<LearningRecord> record_at(const RecordsState& state, int index) {
  // A negative index is refused before the cast to an unsigned type; GTK gives -1 for a row that
  // is not in a list.
  if (index < 0 || static_cast<std::size_t>(index) >= state.records.size()) return std::nullopt;
  return state.records[static_cast<std::size_t>(index)];
}

const LearningRecord* selected_record(const RecordsState& state) {
  return selected_item(state.records, state.selected_id);
}

// Relies on both enums numbering their choices 0 and 1 in the order of the combo rows. The page
// number and selection belong to the old list, so both are reset.
template <typename Choice>
bool choose(RecordsState& state, Choice& field, unsigned position) {
  if (position >= 2) return false;
  field = static_cast<Choice>(position);
  state.page = 0;
  state.selected_id.reset();
  return true;
}

bool choose_kind(RecordsState& state, unsigned position) {
  return choose(state, state.kind, position);
}

bool choose_order(RecordsState& state, unsigned position) {
  return choose(state, state.order, position);
}

ListRequest begin_reload(RecordsState& state) {
  // The counter rises before it is copied: from 4, the request carries 5, and a result still under
  // way for 4 is dropped by `apply_list`.
  return {++state.load_generation, {state.query, state.page}, state.kind, state.order};
}

ListApplied apply_list(RecordsState& state, std::uint64_t generation,
                       jobs::Outcome<ListValue> outcome) {
  if (state.load_generation != generation) return {};
  // A job that ended without a value becomes an ordinary error, so both kinds of failure take the
  // path below.
  const ListValue value =
      outcome ? std::move(*outcome) : ListValue(std::unexpected("the load did not finish"));
  // Returns before the counts, records or selection are touched.
  if (!value) {
    return {true, PageMessage::Failure{StringKey::i18n_dictionary_learningRecordsReadFailed,
                                       value.error()}};
  }
  take_counts(state, value->page, value->total, value->matching_total);
  state.records = value->records;
  // Must follow the assignment, because the selection is checked against the new records.
  keep_selection(state.records, state.selected_id);
  return {true, std::nullopt};
}

double dialog_count(const LearningRecord& record) {
  // A count of 0 opens as 1, and 2000000 opens as 1000000.
  return std::clamp(static_cast<double>(record.count()), kMinCount, kMaxCount);
}

bool shows_cap_note(const LearningRecord& record) {
  return record.kind() == hoana::engine::LEARNING_RECORD_KIND_FREQUENCY;
}

}  // namespace hoana::linux_settings::pages::learning_records
