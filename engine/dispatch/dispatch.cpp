#include "engine/dispatch/dispatch.h"

#include <limits>
#include <optional>

#include "engine/dispatch/routes.h"
#include "engine/log/log.h"
#include "protos/arena_block.h"
#include "protos/decode_failure.h"
#include "protos/envelope.pb.h"

namespace hoana::dispatch {

namespace {

engine::Response error_response(std::uint32_t id, engine::ErrorCode code) {
  engine::Response response;
  response.set_id(id);
  response.set_error(code);
  return response;
}

// Decodes bytes into request; the answer when they are no request, none when they are.
std::optional<engine::Response> decode(std::string_view bytes, engine::Request& request) {
  // The decoder counts in int.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    log::warn("dispatch", "engine request decode failed", "error",
              "failed to decode hoana.engine.Request: " + std::to_string(bytes.size()) +
                  " bytes is more than the decoder reads");
    return error_response(0, engine::ERROR_CODE_FAIL_PARSE);
  }
  if (!request.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    log::warn("dispatch", "engine request decode failed", "error",
              protos::describe_decode_failure(request, bytes));
    return error_response(0, engine::ERROR_CODE_FAIL_PARSE);
  }
  return std::nullopt;
}

engine::Response route(const engine::Request& request) {
  // An absent snapshot reads as the default settings (protobuf's default instance).
  const engine::AppConfig& config = request.config_snapshot();
  switch (request.payload_case()) {
    case engine::Request::PAYLOAD_NOT_SET:
      log::warn("dispatch", "engine request missing payload", "id", request.id());
      return routes::failure(request, engine::ERROR_CODE_FAIL_INVARIANT);
    case engine::Request::kPhonetics:
      return routes::route_phonetics(request);
    case engine::Request::kCaseTransform:
      return routes::route_case(request, config);
    case engine::Request::kLexicon:
      return routes::route_lexicon(request);
    case engine::Request::kComposing:
      return routes::route_composing(request, config);
    case engine::Request::kUserData:
      return routes::route_user_data(request);
    case engine::Request::kNextword:
      return routes::route_nextword(request, config);
  }
  return routes::route_unserved(request);
}

// The entry's own block: the desktop's decoding of the answer holds the desktop's.
struct AnswerBlock;

}  // namespace

std::string process_request(std::string_view bytes) {
  return detail::guarded([&] {
    // A candidate list, asked for on every key, is built on the arena and dropped with it.
    const protos::ArenaBlock<AnswerBlock> block;
    google::protobuf::Arena arena(block.options());
    auto* request = google::protobuf::Arena::CreateMessage<engine::Request>(&arena);
    if (const auto refused = decode(bytes, *request)) return encode(*refused);
    if (request->has_composing() && request->composing().has_fetch_at_pos()) {
      auto* response = google::protobuf::Arena::CreateMessage<engine::Response>(&arena);
      routes::route_fetch_into(*request, request->config_snapshot(), *response);
      return encode(*response);
    }
    return encode(route(*request));
  });
}

engine::Response run(std::string_view bytes) {
  engine::Request request;
  if (auto refused = decode(bytes, request)) return std::move(*refused);
  return route(request);
}

std::string encode(const engine::Response& response) { return response.SerializeAsString(); }

std::string encode_error(engine::ErrorCode code) { return encode(error_response(0, code)); }

namespace detail {

std::string guarded(const std::function<std::string()>& answer) {
  try {
    return answer();
  } catch (...) {
    try {
      log::error("dispatch", "engine dispatch panicked");
    } catch (...) {
      // A failing log sink must not turn the answer into a crash.
    }
    return encode_error(engine::ERROR_CODE_FAIL_INTERNAL);
  }
}

}  // namespace detail

}  // namespace hoana::dispatch
