// The learning-records page's jobs, run on a worker thread, and its small helpers.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "desktop/core/engine/user_data.h"
#include "desktop/core/settings/job_outcome.h"

namespace hoana::desktop_core::settings::learning_records {

using engine::user_data::LearningRecord;
using engine::user_data::LearningRecordKind;
using engine::user_data::LearningRecordOrder;
using engine::user_data::LearningRecordPage;

inline constexpr std::uint64_t kPageSize = 10;

// Ten records of the query's page, or the error's text.
std::expected<LearningRecordPage, std::string> fetch(const PageQuery& query,
                                                     LearningRecordKind kind,
                                                     LearningRecordOrder order);
JobOutcome delete_job(const LearningRecord& record);
JobOutcome set_count_job(const LearningRecord& record, std::int64_t count);
JobOutcome add_to_custom_dictionary_job(const LearningRecord& record);
JobOutcome clear_all_job();

// The count typed into the edit dialog: the nearest whole number (halves away from zero) in
// 1 … 1000000; nothing for infinity or not-a-number.
std::optional<std::int64_t> whole_count(double value);

// "2024-03-05", the local date of the last use; empty when the record was never used.
std::string last_used_label(std::int64_t last_used_ms, std::int64_t utc_offset_seconds);

}  // namespace hoana::desktop_core::settings::learning_records
