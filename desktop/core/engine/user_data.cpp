#include "desktop/core/engine/user_data.h"

#include <utility>

#include "desktop/core/engine/bridge.h"
#include "engine/text/utf8.h"

namespace hoana::desktop_core::engine::user_data {

namespace proto = hoana::engine;

std::optional<proto::UserDataResponse> user_data(proto::UserDataRequest method,
                                                 std::string_view operation) {
  proto::Request request;
  *request.mutable_user_data() = std::move(method);
  auto response = bridge::roundtrip(std::move(request), operation, 0, nullptr);
  if (!response) return std::nullopt;
  if (!response->has_user_data()) {
    bridge::report(operation, "response carried no user-data payload");
    return std::nullopt;
  }
  if (response->user_data().result_case() == proto::UserDataResponse::RESULT_NOT_SET) {
    bridge::report(operation, "response carried no user-data result");
    return std::nullopt;
  }
  return std::move(*response->mutable_user_data());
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
  if (!response->has_opened()) {
    bridge::report(kOperation, "response carried no open result");
    return false;
  }
  return true;
}

}  // namespace hoana::desktop_core::engine::user_data
