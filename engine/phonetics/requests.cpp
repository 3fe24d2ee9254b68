/*
 * Answers one decoded phonetics request by switching on its method and wrapping the outcome in a
 * response message. The conversions themselves are done in the api, tone_variations, tps_adjust
 * and external_lookup namespaces; the helpers here move their output into protobuf fields. The
 * list of attaching punctuation is decided here. No state is kept between requests, and a request
 * with no method set is logged and returned as an error.
 */
#include "engine/phonetics/requests.h"

#include "engine/log/log.h"
#include "engine/phonetics/external_lookup.h"
#include "engine/phonetics/tone_variations.h"
#include "engine/phonetics/tps_adjust.h"
#include "engine/phonetics/unicode.h"

namespace hoana::phonetics::requests {
namespace {

// The text's only character, or none when it holds none or several.
std::optional<char32_t> single_character(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const unicode::Decoded first = unicode::first_code_point(text);
  // The first character must span all the bytes: "、" is 3 bytes long and passes, while "ab"
  // decodes 1 byte of 2 and gives none. A letter followed by a separate combining mark counts as
  // two characters.
  if (first.length != text.size()) return std::nullopt;
  return first.code_point;
}

// Takes the map by value so that the forms can be moved into the message instead of copied.
// Indexing creates the entry, so a base without forms is still sent, with an empty list.
void fill(google::protobuf::Map<std::string, engine::ToneVariationList>& to,
          tone_variations::VariationMap from) {
  for (auto& [base, forms] : from) {
    auto* list = to[base].mutable_variations();
    for (std::string& form : forms) list->Add(std::move(form));
  }
}

engine::PhoneticsResponse string_result(std::string output) {
  engine::PhoneticsResponse response;
  response.mutable_string_result()->set_output(std::move(output));
  return response;
}

engine::PhoneticsResponse bool_result(bool value) {
  engine::PhoneticsResponse response;
  response.mutable_bool_result()->set_value(value);
  return response;
}

engine::PhoneticsResponse tone_variations_result() {
  engine::PhoneticsResponse response;
  auto* result = response.mutable_tone_variations_result();
  fill(*result->mutable_poj_variations(),
       tone_variations::build_mode_map(tone_variations::Mode::Poj));
  fill(*result->mutable_tl_variations(),
       tone_variations::build_mode_map(tone_variations::Mode::Tl));
  log::info("phonetics::tone_variations", "tone_variations init bulk-pull", "poj",
            result->poj_variations_size(), "tl", result->tl_variations_size());
  return response;
}

engine::PhoneticsResponse tps_adjust_result(const engine::TpsInputAdjust& request) {
  tps_adjust::TpsAdjustment adjustment =
      tps_adjust::adjust(request.incoming(), request.raw_input());
  engine::PhoneticsResponse response;
  auto* result = response.mutable_tps_adjust_result();
  result->set_adjusted(std::move(adjustment.adjusted));
  // Always sent, so that "no replacement" is explicit on the wire.
  auto* replace_last = result->mutable_replace_last();
  replace_last->set_present(adjustment.replace_last.has_value());
  // A missing replacement and an empty one both send empty output, so a reader has to look at
  // `present` to tell them apart.
  replace_last->set_output(std::move(adjustment.replace_last).value_or(""));
  return response;
}

}  // namespace

bool is_attaching_punctuation(std::string_view text) {
  const auto c = single_character(text);
  if (!c) return false;
  switch (*c) {
    case U'!':
    case U')':
    case U',':
    case U'.':
    case U':':
    case U';':
    case U'?':
    case U']':
    // The full-width and CJK marks are compared as code points, so their UTF-8 length does not
    // matter here.
    case U'\uFF01':
    case U'\uFF09':
    case U'\uFF0C':
    case U'\uFF1A':
    case U'\uFF1B':
    case U'\uFF1F':
    case U'\u3001':
    case U'\u3002':
    case U'\u300D':
    case U'\u300F':
    case U'\u3011':
      return true;
    default:
      return false;
  }
}

std::expected<engine::PhoneticsResponse, api::PhoneticsError> handle(
    const engine::PhoneticsRequest& request) {
  using Request = engine::PhoneticsRequest;
  switch (request.method_case()) {
    case Request::kTlToPoj:
      return string_result(api::tl_display_to_poj_display(request.tl_to_poj().input()));
    case Request::kGetToneVariations:
      return tone_variations_result();
    case Request::kTlDisplayToTps:
      return string_result(api::tl_display_to_tps(request.tl_display_to_tps().text(),
                                                  request.tl_display_to_tps().or_maps_to_er()));
    case Request::kIsTpsToneMark: {
      // Empty or longer text yields no character, and the test below then answers false without
      // dereferencing it.
      const auto c = single_character(request.is_tps_tone_mark().char_());
      return bool_result(c && tps_adjust::tone_mark_chars().contains(*c));
    }
    case Request::kTpsInputAdjust:
      return tps_adjust_result(request.tps_input_adjust());
    case Request::kIsAttachingPunctuation:
      return bool_result(is_attaching_punctuation(request.is_attaching_punctuation().text()));
    case Request::kExternalLookupDigitForm:
      return string_result(
          external_lookup::digit_tone_form(request.external_lookup_digit_form().reading()));
    // Protobuf also reports a method unknown to this build's schema as not set, which is why the
    // warning below speaks of versions.
    case Request::METHOD_NOT_SET:
      break;
  }
  log::warn("phonetics::requests",
            "phonetics request has no method: caller and engine were likely built from "
            "different versions of the message schema");
  return std::unexpected(api::PhoneticsError::UnsupportedOp);
}

}  // namespace hoana::phonetics::requests
