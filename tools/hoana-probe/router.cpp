/*
 * Answers an engine request by calling the service that its payload names and wrapping the result
 * in a response. Control enters at answer, which picks one helper by payload; each helper ends in
 * success or failure, so a response carries the id of its request and an error code in either
 * case. The lexicon service reads dictionaries that install_dictionaries sets up, so that call
 * belongs before requests that look words up.
 */
#include "tools/hoana-probe/router.h"


#include "engine/lexicon/requests.h"
#include "engine/log/log.h"
#include "engine/phonetics/api.h"
#include "engine/phonetics/case_transform.h"
#include "engine/phonetics/requests.h"

namespace hoana::probe {

namespace {

namespace case_transform = phonetics::case_transform;

// Leaves the payload unset, so a caller has to look at the error code before it reads a result.
engine::Response failure(const engine::Request& request, engine::ErrorCode code) {
  engine::Response response;
  response.set_id(request.id());
  response.set_error(code);
  return response;
}

// Returns only the envelope; the calling helper still has to fill in the payload.
engine::Response success(const engine::Request& request) {
  engine::Response response;
  response.set_id(request.id());
  response.set_error(engine::ERROR_CODE_OK);
  return response;
}

// Whatever the service reports becomes the same error code here; the detail goes to the log alone,
// under the request's id.
engine::Response answer_phonetics(const engine::Request& request) {
  auto result = phonetics::requests::handle(request.phonetics());
  if (!result) {
    log::warn("dispatch", "phonetics dispatch failed", "id", request.id(), "error",
              phonetics::api::describe(result.error()));
    return failure(request, engine::ERROR_CODE_FAIL_INVARIANT);
  }
  engine::Response response = success(request);
  *response.mutable_phonetics() = std::move(*result);
  return response;
}

engine::Response answer_case(const engine::Request& request, const engine::AppConfig& config) {
  const engine::CaseRequest& method = request.case_transform();
  // The mode comes from the settings sent with this request, so two requests with different
  // snapshots can give different results for the same input.
  const phonetics::InputMode mode = phonetics::api::composing_mode(config);
  std::string output;
  // Each case sets output or returns, so the code after the switch can rely on a finished
  // transform. There is no default, which lets a compiler with switch warnings point out a newly
  // added method.
  switch (method.method_case()) {
    case engine::CaseRequest::kUppercaseToneChar:
      output = case_transform::uppercase_tone_char(method.uppercase_tone_char().input(), mode);
      break;
    case engine::CaseRequest::kFullUppercaseToneString:
      output = case_transform::full_uppercase_tone_string(
          method.full_uppercase_tone_string().input(), mode);
      break;
    case engine::CaseRequest::kLowercaseToneChar:
      output = case_transform::lowercase_tone_char(method.lowercase_tone_char().input(), mode);
      break;
    case engine::CaseRequest::kTransformInputCase:
      output = case_transform::transform_input_case(
          method.transform_input_case().text(),
          case_transform::letter_case_from_request(method.transform_input_case().letter_case()),
          mode);
      break;
    case engine::CaseRequest::METHOD_NOT_SET:
      log::warn("dispatch", "case request missing method", "id", request.id());
      return failure(request, engine::ERROR_CODE_FAIL_INVARIANT);
  }
  // Runs last and for whichever method was chosen, since an uppercase transform may just have
  // raised the marker that this setting wants small. Moving it before the switch would lose that
  // effect.
  if (config.force_lowercase_nasal_marker()) {
    output = case_transform::lowercase_nasal_markers(output);
  }
  engine::Response response = success(request);
  response.mutable_case_transform()->mutable_string_result()->set_output(std::move(output));
  return response;
}

engine::Response answer_lexicon(const engine::Request& request) {
  // An empty request is caught before the service sees it, so it gets the invariant code and a log
  // line of its own, not a service error.
  if (request.lexicon().method_case() == engine::LexiconRequest::METHOD_NOT_SET) {
    log::warn("dispatch", "lexicon request missing method", "id", request.id());
    return failure(request, engine::ERROR_CODE_FAIL_INVARIANT);
  }
  auto result = lexicon::requests::handle(request.lexicon());
  if (!result) {
    log::warn("dispatch", "lexicon dispatch failed", "id", request.id(), "error",
              result.error().describe());
    // Unlike phonetics, the code is derived from the error itself, so the caller can tell kinds of
    // lexicon failure apart.
    return failure(request, lexicon::requests::error_code(result.error()));
  }
  engine::Response response = success(request);
  *response.mutable_lexicon() = std::move(*result);
  return response;
}

}  // namespace

std::expected<void, std::string> install_dictionaries(const std::filesystem::path& dir) {
  std::error_code ignored;
  // The paths are made absolute first, so they do not depend on the working directory at the time
  // they are opened, and the error text names the full location.
  const std::filesystem::path base = std::filesystem::absolute(dir, ignored);
  engine::InstallRequest install;
  install.set_trie_path(base / "dictionary.fst");
  install.set_dictionary_bin_path(base / "dictionary.bin");
  install.set_association_bin_path(base / "association.bin");
  // The syllable inventory is optional: its path is set only when the file exists, while the other
  // three are passed on unchecked and a missing one is left to the install to report.
  if (std::filesystem::exists(base / "syllables.fst", ignored)) {
    install.set_syllable_inventory_path(base / "syllables.fst");
  }
  const auto installed = lexicon::requests::handle_install(install);
  if (installed) return {};
  return std::unexpected("cannot install the dictionaries in " + base.string() + ": " +
                         installed.error().describe());
}

engine::Response answer(const engine::Request& request) {
  // An absent snapshot reads as the default settings (protobuf's default instance).
  const engine::AppConfig& config = request.config_snapshot();
  // The payload is a oneof, so exactly one case applies; a request that sets none is a failure of
  // the caller and is kept apart from a payload that is set but not served.
  switch (request.payload_case()) {
    case engine::Request::PAYLOAD_NOT_SET:
      log::warn("dispatch", "engine request missing payload", "id", request.id());
      return failure(request, engine::ERROR_CODE_FAIL_INVARIANT);
    case engine::Request::kPhonetics:
      return answer_phonetics(request);
    case engine::Request::kCaseTransform:
      return answer_case(request, config);
    case engine::Request::kLexicon:
      return answer_lexicon(request);
    default:
      // No service serves this payload yet.
      log::warn("dispatch", "probe.service_missing", "id", request.id(), "payload",
                static_cast<int>(request.payload_case()));
      return failure(request, engine::ERROR_CODE_FAIL_INTERNAL);
  }
}

}  // namespace hoana::probe
