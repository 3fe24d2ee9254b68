/*
 * Sends user-data requests over the bridge and turns each failed exchange into a UserDataError.
 * Requests go through user_data(), which wraps them in the general request and checks that the
 * answer holds a user-data result. reset() then has expect() check which result came, while open()
 * checks for its own and reduces every error to false. The two clearing functions only choose
 * flags for reset().
 */
#include "desktop/core/engine/user_data.h"

#include <utility>

#include "desktop/core/engine/bridge.h"
#include "desktop/core/engine/user_data_exchange.h"
#include "engine/text/utf8.h"

namespace hoana::desktop_core::engine::user_data {

namespace proto = hoana::engine;
using detail::expect;
using detail::saturated;

std::expected<proto::UserDataResponse, UserDataError> user_data(proto::UserDataRequest method,
                                                                std::string_view operation) {
  proto::Request request;
  *request.mutable_user_data() = std::move(method);
  proto::Response response;
  // The response is read even after a failed round trip, because it may hold the error code and
  // failure text. An I/O failure with an empty text falls through to NotAnswered.
  if (!bridge::roundtrip_into(std::move(request), operation, 0, nullptr, response)) {
    // The store's own text says which file failed; the user can act on that.
    if (response.error() == proto::ERROR_CODE_FAIL_IO && !response.failure().empty()) {
      return std::unexpected(UserDataError::StoreFailed{std::move(*response.mutable_failure())});
    }
    return std::unexpected(UserDataError::not_answered(operation));
  }
  if (!response.has_user_data()) {
    bridge::report(operation, "response carried no user-data payload");
    return std::unexpected(UserDataError::not_answered(operation));
  }
  // A payload may be present with no result chosen. Rejecting it here means a caller that gets a
  // value knows some result is set, though not yet which one.
  if (response.user_data().result_case() == proto::UserDataResponse::RESULT_NOT_SET) {
    bridge::report(operation, "response carried no user-data result");
    return std::unexpected(UserDataError::not_answered(operation));
  }
  return std::move(*response.mutable_user_data());
}

bool open(const std::filesystem::path& directory, DesktopPlatform platform) {
  constexpr std::string_view kOperation = "userDataOpen";
  proto::UserDataRequest method;
  auto* request = method.mutable_open();
  // The path's display text: bytes that are not UTF-8 become replacement characters.
  request->set_directory(text::utf8::lossy(directory.native()));
  // The write-ahead journal on Linux, the only platform there is.
  if (platform == DesktopPlatform::Linux) request->set_journal(proto::JOURNAL_MODE_WAL);
  request->set_in_background(true);
  const auto response = user_data(std::move(method), kOperation);
  if (!response) return false;
  // A result of another kind passes user_data(), so the kind is checked here before success is
  // claimed.
  if (!response->has_opened()) {
    bridge::report(kOperation, "response carried no open result");
    return false;
  }
  return true;
}

Result<void> reset(ResetFlags flags) {
  constexpr std::string_view kOperation = "userDataReset";
  proto::UserDataRequest method;
  auto* request = method.mutable_reset();
  request->set_frequency(flags.frequency);
  request->set_association(flags.association);
  request->set_custom_dictionary(flags.custom_dictionary);
  request->set_learned_phrases(flags.learned_phrases);
  // Past this check the answer is known to hold the reset result, so the mutable access below
  // reaches it and does not create an empty one that would look like success.
  auto response =
      expect(user_data(std::move(method), kOperation), proto::UserDataResponse::kReset, kOperation);
  if (!response) return std::unexpected(response.error());
  auto& failures = *response->mutable_reset()->mutable_failures();
  // The service reports failures by text, so an empty list means success. Two texts give one
  // ResetFailed holding both.
  if (failures.empty()) return {};
  return std::unexpected(
      UserDataError::ResetFailed{std::vector<std::string>(failures.begin(), failures.end())});
}

Result<void> clear_learning_records() {
  // The flag not named here, custom_dictionary, keeps its default of false.
  return reset(ResetFlags{.frequency = true, .association = true, .learned_phrases = true});
}

Result<void> delete_all_custom_entries() { return reset(ResetFlags{.custom_dictionary = true}); }

}  // namespace hoana::desktop_core::engine::user_data
