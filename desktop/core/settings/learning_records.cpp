/*
 * Carries out the learning-records page's requests through the user data calls and turns each
 * result into a page of records or a JobOutcome. Jobs on a single record tell a failed call apart
 * from a record that no longer exists. The helpers at the end prepare values for the page: a count
 * within limits and a local date.
 */
#include "desktop/core/settings/learning_records.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace hoana::desktop_core::settings::learning_records {

namespace user_data = engine::user_data;
using presentation::PageMessage;
using strings::generated::StringKey;

namespace {

// Only the message is given, so reload keeps its default of true; the same holds for the other
// outcomes built here.
JobOutcome failed(const user_data::UserDataError& error) {
  return {PageMessage::failure(StringKey::i18n_dictionary_learningRecordsWriteFailed, error)};
}

JobOutcome gone() {
  return {PageMessage::Information{StringKey::i18n_dictionary_learningRecordGone}};
}

// Division in C++ rounds towards zero, which would put times before 1970 on the wrong day. For
// -3600 / 86400, q is 0 with a remainder and unlike signs, so the result is -1.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

std::expected<LearningRecordPage, std::string> fetch(const PageQuery& query,
                                                     LearningRecordKind kind,
                                                     LearningRecordOrder order) {
  auto page = user_data::list_learning_page(kind, order, query.filter, query.page, kPageSize);
  if (!page) return std::unexpected(page.error().describe());
  return std::move(*page);
}

JobOutcome delete_job(const LearningRecord& record) {
  const auto removed = user_data::delete_learning_record(record);
  if (!removed) return failed(removed.error());
  // Two levels: the outer result says whether the call worked, the inner bool whether there was a
  // record to delete.
  return *removed ? JobOutcome{} : gone();
}

JobOutcome set_count_job(const LearningRecord& record, std::int64_t count) {
  const auto saved = user_data::set_learning_record_count(record, count);
  if (!saved) return failed(saved.error());
  // An empty optional inside a successful result means the record was gone, so no count was saved.
  return saved->has_value() ? JobOutcome{} : gone();
}

JobOutcome add_to_custom_dictionary_job(const LearningRecord& record) {
  const auto added = user_data::add_learning_record_to_custom_dictionary(record);
  if (!added) return failed(added.error());
  // Success is announced here, whereas the delete, count and clear jobs succeed without a message.
  return {
      PageMessage::Information{StringKey::i18n_dictionary_learningRecordsAddedToCustomDictionary}};
}

JobOutcome clear_all_job() {
  const auto cleared = user_data::clear_learning_records();
  if (!cleared) {
    return {PageMessage::failure(StringKey::i18n_dictionary_clearLearningRecordsFailed,
                                 cleared.error())};
  }
  return {};
}

std::optional<std::int64_t> whole_count(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double rounded = std::round(value);
  // The limits apply before the cast, because converting a double outside the integer's range is
  // undefined. So 2.5 gives 3, 0.4 and -5 give 1, and 2000000 gives 1000000.
  if (rounded < 1) return 1;
  if (rounded > 1000000) return 1000000;
  return static_cast<std::int64_t>(rounded);
}

std::string last_used_label(std::int64_t last_used_ms, std::int64_t utc_offset_seconds) {
  if (last_used_ms <= 0) return {};
  // Adding the offset before dividing into days gives the local date: 1709654400000 ms is 16:00
  // UTC on 2024-03-05, and an offset of 28800 makes it 2024-03-06. A negative offset can take a
  // very early time below zero, hence floor_div.
  const std::int64_t seconds = last_used_ms / 1000 + utc_offset_seconds;
  const std::chrono::sys_days day{std::chrono::days{floor_div(seconds, 86400)}};
  const std::chrono::year_month_day date{day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

}  // namespace hoana::desktop_core::settings::learning_records
