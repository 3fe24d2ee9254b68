/*
 * Decodes a protobuf composing request into an intent and runs it on an engine the caller owns.
 * handle calls decode_intent, returns its error before touching the engine, and otherwise passes
 * the intent to apply. There a FetchAtPos goes to query, which takes the engine as const, and the
 * other intents go to engine.apply. A caller that has gathered user rows and context ranks builds
 * its candidate query with fetch_at_pos_intent instead of decode_intent, which leaves both empty.
 */
#include "engine/composing/requests.h"

#include <algorithm>

#include "engine/lexicon/dictionary_filters.h"
#include "protos/composing.pb.h"

namespace hoana::composing::requests {

namespace {

namespace intent = api::intent;

// A code outside the four cases gives an empty script, not an error: decode_intent still succeeds
// and the commit intent carries no script.
std::optional<api::CommitScript> script_of(engine::CommitScriptCode code) {
  switch (code) {
    case engine::COMMIT_SCRIPT_CODE_LEAD:
      return api::CommitScript::Lead;
    case engine::COMMIT_SCRIPT_CODE_OTHER:
      return api::CommitScript::Other;
    case engine::COMMIT_SCRIPT_CODE_HANJI:
      return api::CommitScript::Hanji;
    case engine::COMMIT_SCRIPT_CODE_ROMAN:
      return api::CommitScript::Roman;
    default:
      return std::nullopt;
  }
}

// As with script_of, an unlisted code gives an empty value, so a MoveCaret may reach the engine
// without a direction.
std::optional<api::CaretDirection> direction_of(engine::CaretDirectionCode code) {
  switch (code) {
    case engine::CARET_DIRECTION_CODE_LEFT:
      return api::CaretDirection::Left;
    case engine::CARET_DIRECTION_CODE_RIGHT:
      return api::CaretDirection::Right;
    case engine::CARET_DIRECTION_CODE_START:
      return api::CaretDirection::Start;
    case engine::CARET_DIRECTION_CODE_END:
      return api::CaretDirection::End;
    default:
      return std::nullopt;
  }
}

// Presence is tested first because protobuf reads an absent message as one with default fields. No
// toggles sent therefore selects all sources, while toggles sent with default values still go
// through dictionary_filter_bitmask.
std::uint32_t enabled_sources(const engine::FetchAtPos& message) {
  if (!message.has_toggles()) return lexicon::dictionary_filters::kAllSources;
  return lexicon::dictionary_filters::dictionary_filter_bitmask(message.toggles());
}

api::Intent commit_continuous(const engine::CommitContinuous& m) {
  intent::CommitContinuous out;
  out.canonical_text = m.canonical_text();
  out.association_tl = m.association_tl();
  out.roman = m.roman();
  // Set only when the field is present; otherwise out.hanji keeps its initial state.
  if (m.has_hanji()) out.hanji = m.hanji();
  out.consumed_bytes = m.consumed_bytes();
  out.script = script_of(m.script());
  // Clamped before narrowing to eight bits: 300 becomes 255, where a bare cast would wrap it to
  // 44.
  out.syllable_count = static_cast<std::uint8_t>(std::min<std::uint32_t>(m.syllable_count(), 255));
  return out;
}

}  // namespace

// Fails only when no method is set; the fields of a method are passed on unchecked. The switch has
// no default, so compilers can warn when the message gains a method that has no case here.
std::expected<api::Intent, ComposingError> decode_intent(const engine::ComposingRequest& request) {
  using R = engine::ComposingRequest;
  switch (request.method_case()) {
    case R::kStart:
      return intent::Start{request.start().text()};
    case R::kAppend:
      return intent::Append{request.append().char_()};
    case R::kAppendHyphen:
      return intent::AppendHyphen{};
    case R::kReplaceLast:
      return intent::ReplaceLast{request.replace_last().replacement()};
    case R::kDeleteBackward:
      return intent::DeleteBackward{};
    case R::kCommitRaw:
      return intent::CommitRaw{};
    case R::kCommitPreeditThenInsertExternal:
      return intent::CommitPreeditThenInsertExternal{
          request.commit_preedit_then_insert_external().text()};
    case R::kReset:
      return intent::Reset{};
    case R::kFetchAtPos:
      // The second pair of braces is an empty ContextRanks, which fetch_at_pos_intent wraps, so
      // the intent holds a pointer to empty ranks and not a null one.
      return fetch_at_pos_intent(request.fetch_at_pos(), {}, {});
    case R::kCommitContinuous:
      return commit_continuous(request.commit_continuous());
    case R::kCommitPrediction: {
      const engine::CommitPrediction& m = request.commit_prediction();
      return intent::CommitPrediction{m.roman(), m.hanji(), m.canonical_tl(),
                                      script_of(m.script())};
    }
    case R::kTelexKey:
      return intent::TelexKey{request.telex_key().key()};
    case R::kMoveCaret:
      return intent::MoveCaret{direction_of(request.move_caret().direction())};
    case R::kTpsKey:
      return intent::TpsKey{request.tps_key().key()};
    case R::kCommitAsShown:
      return intent::CommitAsShown{};
    case R::kCommitAsTyped:
      return intent::CommitAsTyped{};
    case R::METHOD_NOT_SET:
      break;
  }
  return std::unexpected(ComposingError::MissingMethod);
}

// Moves the ranks into a shared object of their own. Use the sharing form when several queries
// read the same ranks, so that they are not copied for each.
api::Intent fetch_at_pos_intent(const engine::FetchAtPos& message, api::UserRows user_rows,
                                ranking::context::ContextRanks context) {
  return fetch_at_pos_intent_sharing(
      message, std::move(user_rows),
      std::make_shared<const ranking::context::ContextRanks>(std::move(context)));
}

api::Intent fetch_at_pos_intent_sharing(
    const engine::FetchAtPos& message, api::UserRows user_rows,
    std::shared_ptr<const ranking::context::ContextRanks> context) {
  intent::FetchAtPos out;
  // The time is the request's own; no clock is read here.
  out.now_ms = static_cast<std::uint64_t>(message.now_ms());
  out.enabled_sources_bitmask = enabled_sources(message);
  out.literal_roman_candidate_disabled = message.literal_roman_candidate_disabled();
  out.user_rows = std::move(user_rows);
  out.context = std::move(context);
  return out;
}

std::expected<engine::ComposingResponse, ComposingError> handle(
    const engine::ComposingRequest& request, api::Engine& engine, const engine::AppConfig& config) {
  auto decoded = decode_intent(request);
  if (!decoded) return std::unexpected(decoded.error());
  return apply(*decoded, engine, config);
}

engine::ComposingResponse apply(const api::Intent& intent, api::Engine& engine,
                                const engine::AppConfig& config) {
  // query throws std::logic_error for other intents, so this test has to come before the call.
  if (std::holds_alternative<api::intent::FetchAtPos>(intent)) {
    return query(intent, engine, config);
  }
  return engine.apply(intent, config);
}

}  // namespace hoana::composing::requests
