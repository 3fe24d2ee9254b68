/*
 * Numbers a request, sends it as bytes through a replaceable entry function and accepts the answer
 * only after a chain of checks. roundtrip_into does the work and roundtrip wraps it; each failure
 * ends in one call to report. The request counter and the entry are shared by the whole process
 * and are atomic.
 */
#include "desktop/core/engine/bridge.h"

#include <utility>

#include "engine/dispatch/dispatch.h"
#include "engine/log/log.h"
#include "protos/debug_text.h"

namespace hoana::desktop_core::engine::bridge {

namespace proto = hoana::engine;

// The first request gets id 1, so an answer that leaves its id at the default 0 does not match it.
std::atomic<std::uint32_t> LAST_REQUEST_ID{0};

namespace {

std::string engine_entry(std::string_view bytes) { return dispatch::process_request(bytes); }

std::atomic<Entry> g_entry{&engine_entry};

std::string_view error_code_name(int code) {
  switch (code) {
    case proto::ERROR_CODE_FAIL_PARSE:
      return "FailParse";
    case proto::ERROR_CODE_FAIL_IO:
      return "FailIo";
    case proto::ERROR_CODE_FAIL_INVARIANT:
      return "FailInvariant";
    default:
      // Any number the protocol does not name counts as an internal failure.
      return "FailInternal";
  }
}

}  // namespace

Entry set_entry(Entry entry) { return g_entry.exchange(entry ? entry : &engine_entry); }

// The level is tested first, so no line is built when errors are not logged.
void report(std::string_view operation, std::string_view text) {
  if (!log::enabled(log::Level::Error)) return;
  std::string line = "[";
  line.append(operation).append("] ").append(text);
  log::error(kTarget, line);
}

// Without a payload the result is just "none", with no braces.
std::string payload_debug(const proto::Response& response) {
  const google::protobuf::MessageLite* message = nullptr;
  std::string_view name = "none";
  switch (response.payload_case()) {
    case proto::Response::kPhonetics:
      name = "phonetics", message = &response.phonetics();
      break;
    case proto::Response::kComposing:
      name = "composing", message = &response.composing();
      break;
    case proto::Response::kLexicon:
      name = "lexicon", message = &response.lexicon();
      break;
    case proto::Response::kNextword:
      name = "nextword", message = &response.nextword();
      break;
    case proto::Response::kCaseTransform:
      name = "case_transform", message = &response.case_transform();
      break;
    case proto::Response::kUserData:
      name = "user_data", message = &response.user_data();
      break;
    case proto::Response::PAYLOAD_NOT_SET:
      break;
  }
  std::string out(name);
  if (message) out.append(" { ").append(protos::debug_text(*message)).append(" }");
  return out;
}

std::optional<proto::Response> roundtrip(proto::Request payload, std::string_view operation,
                                         std::uint64_t generation, const proto::AppConfig* config) {
  proto::Response response;
  if (!roundtrip_into(std::move(payload), operation, generation, config, response)) {
    return std::nullopt;
  }
  return response;
}

bool roundtrip_into(proto::Request payload, std::string_view operation, std::uint64_t generation,
                    const proto::AppConfig* config, proto::Response& response) {
  // fetch_add gives the value before the addition, so one is added again for this request. Keeping
  // the result locally matters: another thread may advance the counter before the answer is
  // checked.
  const std::uint32_t id = LAST_REQUEST_ID.fetch_add(1, std::memory_order_seq_cst) + 1;
  log::debug(kTarget, "[engine->]", "op", operation, "id", id, "generation", generation);

  payload.set_id(id);
  payload.set_generation(generation);
  if (config) *payload.mutable_config_snapshot() = *config;
  std::string answer;
  {
    // ByteSizeLong also stores the sizes that the serialization below relies on, so the payload
    // must not change between the two calls. The buffer is released before the answer is decoded.
    std::string bytes(payload.ByteSizeLong(), '\0');
    payload.SerializeWithCachedSizesToArray(reinterpret_cast<std::uint8_t*>(bytes.data()));
    answer = g_entry.load()(bytes);
  }

  if (!response.ParseFromString(answer)) {
    report(operation, "response decode failed: the bytes are not a well-formed Response");
    return false;
  }
  // The id is compared before the error code, as an error in an answer to another request says
  // nothing about this one. On any failure here the response may already hold decoded data, so
  // callers must go by the return value.
  if (response.id() != id) {
    report(operation, "response id " + std::to_string(response.id()) + " does not match request " +
                          std::to_string(id));
    return false;
  }
  if (response.error() != proto::ERROR_CODE_OK) {
    report(operation, std::string("engine returned ") +
                          std::string(error_code_name(static_cast<int>(response.error()))));
    return false;
  }
  if (response.payload_case() == proto::Response::PAYLOAD_NOT_SET) {
    report(operation, "response carried no payload");
    return false;
  }
  return true;
}

}  // namespace hoana::desktop_core::engine::bridge
