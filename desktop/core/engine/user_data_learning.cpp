// The learning-record client functions, and the check of an answer's kind that every client
// function shares.
#include <utility>

#include "desktop/core/engine/bridge.h"
#include "desktop/core/engine/user_data.h"
#include "desktop/core/engine/user_data_exchange.h"

namespace hoana::desktop_core::engine::user_data {

namespace proto = hoana::engine;
using detail::expect;
using detail::saturated;

// Sorts a reply into three outcomes. An error from the call passes through unchanged, a reply of
// another kind is logged and becomes `not_answered`, and a reply of the expected kind is moved out
// to the caller. After success a caller can read the accessor of that kind without checking it
// again.
std::expected<proto::UserDataResponse, UserDataError> detail::expect(
    std::expected<proto::UserDataResponse, UserDataError> response,
    proto::UserDataResponse::ResultCase expected, std::string_view operation) {
  if (!response) return std::unexpected(std::move(response.error()));
  // Protobuf accessors hand back a default message when another case is set, so without this test
  // a wrong reply would look like an empty page or a plain `false`.
  if (response->result_case() != expected) {
    bridge::report(operation, "response carried a different user-data result");
    return std::unexpected(UserDataError::not_answered(operation));
  }
  return std::move(*response);
}

// Fetches one page of records. The page number becomes an offset for the request, and the offset
// in the answer is turned back into a page number.
Result<LearningRecordPage> list_learning_page(LearningRecordKind kind, LearningRecordOrder order,
                                              std::string_view filter, std::uint64_t page,
                                              std::uint64_t page_size) {
  constexpr std::string_view kOperation = "learningRecordsList";
  // A page size of 0 is raised to 1, because `limit` is the divisor in the return statement below.
  const std::uint32_t limit = saturated(page_size == 0 ? 1 : page_size);
  proto::UserDataRequest method;
  auto* request = method.mutable_list_learning_records();
  request->set_kind(kind);
  request->set_filter(std::string(filter));
  request->set_limit(limit);
  request->set_offset(detail::saturated_offset(page, limit));
  request->set_order(order);
  auto response = expect(user_data(std::move(method), kOperation),
                         proto::UserDataResponse::kLearningRecords, kOperation);
  if (!response) return std::unexpected(response.error());
  auto& answer = *response->mutable_learning_records();
  // The page number comes from the offset in the answer, not from the `page` argument: with a
  // limit of 50, an answer at offset 100 is page 2. The records are taken out of the local
  // response.
  return LearningRecordPage{detail::moved(*answer.mutable_records()), answer.offset() / limit,
                            answer.matching_total(), answer.total()};
}

// The outer result tells whether the engine answered, the inner bool carries its `removed` flag.
// Testing the result alone does not tell whether a record went away.
Result<bool> delete_learning_record(const LearningRecord& record) {
  constexpr std::string_view kOperation = "learningRecordDelete";
  proto::UserDataRequest method;
  *method.mutable_delete_learning_record()->mutable_record() = record;
  auto response = expect(user_data(std::move(method), kOperation),
                         proto::UserDataResponse::kLearningRecordDeleted, kOperation);
  if (!response) return std::unexpected(response.error());
  return response->learning_record_deleted().removed();
}

// Has three outcomes: an error, success with the saved record, and success with an empty optional
// when the answer carries no record.
Result<std::optional<LearningRecord>> set_learning_record_count(const LearningRecord& record,
                                                                std::int64_t count) {
  constexpr std::string_view kOperation = "learningRecordSetCount";
  proto::UserDataRequest method;
  auto* request = method.mutable_set_learning_record_count();
  *request->mutable_record() = record;
  request->set_count(count);
  auto response = expect(user_data(std::move(method), kOperation),
                         proto::UserDataResponse::kLearningRecordSaved, kOperation);
  if (!response) return std::unexpected(response.error());
  auto& saved = *response->mutable_learning_record_saved();
  // Asked explicitly, since the accessor would otherwise supply a blank record that looks like a
  // saved one.
  if (!saved.has_record()) return std::optional<LearningRecord>();
  return std::optional<LearningRecord>(std::move(*saved.mutable_record()));
}

// A refusal arrives inside an otherwise good reply, so it is turned into an error here, with its
// detail text and code.
Result<void> add_learning_record_to_custom_dictionary(const LearningRecord& record) {
  constexpr std::string_view kOperation = "learningRecordAddToCustomDictionary";
  proto::UserDataRequest method;
  *method.mutable_add_learning_record_to_custom_dictionary()->mutable_record() = record;
  auto response =
      expect(user_data(std::move(method), kOperation),
             proto::UserDataResponse::kLearningRecordAddedToCustomDictionary, kOperation);
  if (!response) return std::unexpected(response.error());
  const auto& added = response->learning_record_added_to_custom_dictionary();
  // Widened to a plain integer so that the range test also works for numbers without an
  // enumerator. The last named refusal is the upper bound, so a refusal added after it needs that
  // bound moved.
  const auto code = static_cast<std::int64_t>(added.refusal());
  // Codes the protocol does not name count as success, like none.
  if (code < 1 || code > proto::CUSTOM_DICTIONARY_REFUSAL_STORAGE) return {};
  return std::unexpected(UserDataError::refused(added.detail(), code));
}

}  // namespace hoana::desktop_core::engine::user_data
