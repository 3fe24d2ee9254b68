/*
 * Asks the phonetics service for text conversions and one yes-or-no answer. A client fills one
 * method of the request; phonetics_response sends it and unwraps the payload, and string_result
 * adds the check for a string. Any failure on the way ends as nullopt, or as false for the bool
 * client, with the operation name marking the record.
 */
#include "desktop/core/engine/phonetics.h"

#include <utility>

#include "desktop/core/engine/bridge.h"

namespace hoana::desktop_core::engine::phonetics {

namespace proto = hoana::engine;

std::optional<proto::PhoneticsResponse> phonetics_response(proto::PhoneticsRequest method,
                                                           std::string_view operation) {
  proto::Request request;
  *request.mutable_phonetics() = std::move(method);
  // The null pointer means no settings snapshot, and 0 is the generation.
  auto response = bridge::roundtrip(std::move(request), operation, 0, nullptr);
  // A missing answer was already recorded by the bridge, so it passes on quietly. The payload
  // mismatch below is first noticed here and needs its own record.
  if (!response) return std::nullopt;
  if (!response->has_phonetics()) {
    bridge::report(operation,
                   "expected a phonetics payload, got " + bridge::payload_debug(*response));
    return std::nullopt;
  }
  return std::move(*response->mutable_phonetics());
}

std::optional<std::string> string_result(proto::PhoneticsRequest method,
                                         std::string_view operation) {
  auto response = phonetics_response(std::move(method), operation);
  if (!response) return std::nullopt;
  // This tests for the presence of the result, not for text in it: a string result with empty
  // output comes back as an empty string, not as nullopt.
  if (!response->has_string_result()) {
    bridge::report(operation, "response carried no string result");
    return std::nullopt;
  }
  return std::move(*response->mutable_string_result()->mutable_output());
}

std::optional<std::string> tl_to_poj(std::string_view text) {
  proto::PhoneticsRequest method;
  method.mutable_tl_to_poj()->set_input(std::string(text));
  return string_result(std::move(method), "tlToPoj");
}

std::optional<std::string> tl_display_to_tps(std::string_view text, bool or_maps_to_er) {
  proto::PhoneticsRequest method;
  auto* request = method.mutable_tl_display_to_tps();
  request->set_text(std::string(text));
  request->set_or_maps_to_er(or_maps_to_er);
  return string_result(std::move(method), "tlDisplayToTps");
}

std::optional<std::string> external_lookup_digit_form(std::string_view reading) {
  proto::PhoneticsRequest method;
  method.mutable_external_lookup_digit_form()->set_reading(std::string(reading));
  return string_result(std::move(method), "externalLookupDigitForm");
}

// Does not go through string_result because the answer is a bool, so it repeats the presence check
// for that kind.
bool is_attaching_punctuation(std::string_view text) {
  constexpr std::string_view kOperation = "isAttachingPunctuation";
  proto::PhoneticsRequest method;
  method.mutable_is_attaching_punctuation()->set_text(std::string(text));
  auto response = phonetics_response(std::move(method), kOperation);
  // False covers both "no" and "no usable answer"; callers that need to tell them apart have only
  // the error records.
  if (!response) return false;
  if (!response->has_bool_result()) {
    bridge::report(kOperation, "response carried no bool result");
    return false;
  }
  return response->bool_result().value();
}

}  // namespace hoana::desktop_core::engine::phonetics
