/*
 * Decodes a request into an intent and carries it out on the engine. decode_intent only reads the
 * message, so a request that fails there leaves the engine unchanged. handle then sends
 * FilterPredictions to the filter and answers the other intents with a decision, mostly through
 * the functions in decide. The caller must hold the engine for the whole call.
 */
#include "engine/nextword/requests.h"

#include "engine/nextword/decide.h"
#include "engine/nextword/filter.h"

namespace hoana::nextword::requests {

namespace {

using api::NextWordError;
namespace intent = api::intent;

// Works for the messages that carry their clock in a nested input. A missing input is an error,
// since protobuf would otherwise quietly read as time 0.
template <typename Message>
std::expected<std::int64_t, NextWordError> clock_of(const Message& message) {
  if (!message.has_input()) return std::unexpected(NextWordError::MissingDecisionInput);
  return message.input().now_ms();
}

}  // namespace

// A FilterPredictions intent points into `method`, which must therefore outlive the result; the
// other intents own copies of their texts.
std::expected<api::Intent, NextWordError> decode_intent(const engine::NextWordRequest& method) {
  using Request = engine::NextWordRequest;
  switch (method.method_case()) {
    case Request::kWordSelected: {
      const auto& m = method.word_selected();
      const auto now = clock_of(m);
      if (!now) return std::unexpected(now.error());
      intent::WordSelected selected{
          m.text(), m.roman(), m.require_roman_mode(), m.trigger_prediction(), *now, {}};
      selected.preceding.reserve(static_cast<std::size_t>(m.preceding_size()));
      for (const auto& word : m.preceding())
        selected.preceding.push_back({word.text(), word.roman()});
      return selected;
    }
    case Request::kBackspace: {
      const auto now = clock_of(method.backspace());
      if (!now) return std::unexpected(now.error());
      return intent::Backspace{method.backspace().last_char(), *now};
    }
    case Request::kContextTimeoutFired: {
      const auto now = clock_of(method.context_timeout_fired());
      if (!now) return std::unexpected(now.error());
      return intent::ContextTimeoutFired{*now};
    }
    case Request::kClearForNewComposing: {
      const auto now = clock_of(method.clear_for_new_composing());
      if (!now) return std::unexpected(now.error());
      return intent::ClearForNewComposing{*now};
    }
    case Request::kResetAll: {
      const auto now = clock_of(method.reset_all());
      if (!now) return std::unexpected(now.error());
      return intent::ResetAll{*now};
    }
    case Request::kUpdateLastSelectedWord: {
      const auto& m = method.update_last_selected_word();
      const auto now = clock_of(m);
      if (!now) return std::unexpected(now.error());
      return intent::UpdateLastSelectedWord{m.text(), m.roman(), *now};
    }
    // This request and FilterPredictions are decoded without clock_of, so a missing input is no
    // error for them here.
    case Request::kSetPredictionsVisible:
      return intent::SetPredictionsVisible{method.set_predictions_visible().visible()};
    case Request::kFilterPredictions:
      return intent::FilterPredictions{&method.filter_predictions()};
    // A known method, but refused with an error of its own, to tell it from a request with no
    // method.
    case Request::kPredictNext:
      return std::unexpected(NextWordError::PredictionNotExpanded);
    // Named instead of using a default, so that compilers can warn when a new method has no case.
    case Request::METHOD_NOT_SET:
      break;
  }
  return std::unexpected(NextWordError::MissingMethod);
}

std::expected<api::Answer, NextWordError> handle(const engine::NextWordRequest& method,
                                                 api::Engine& engine,
                                                 const engine::AppConfig& config) {
  auto decoded = decode_intent(method);
  if (!decoded) return std::unexpected(decoded.error());
  api::Answer answer;
  // Handled before mutable_decide is called, because that call alone would mark the answer as a
  // decision.
  if (const auto* request = std::get_if<intent::FilterPredictions>(&*decoded)) {
    auto filtered = filter::filter(*request->message, engine, config);
    if (!filtered) return std::unexpected(filtered.error());
    *answer.response.mutable_filter() = std::move(*filtered);
    return answer;
  }
  // Points into `answer`, which keeps ownership; each branch below fills it in place.
  engine::DecideResult* decided = answer.response.mutable_decide();
  // Only this branch hands over answer.pairs, so the other intents teach nothing. A time-out and
  // ResetAll share a branch, as both forget the word and cancel the timer.
  if (const auto* selected = std::get_if<intent::WordSelected>(&*decoded)) {
    *decided = decide::word_selected(engine, *selected, config, answer.pairs);
  } else if (const auto* backspace = std::get_if<intent::Backspace>(&*decoded)) {
    *decided = decide::backspace(engine, *backspace);
  } else if (std::holds_alternative<intent::ClearForNewComposing>(*decoded)) {
    *decided = decide::clear_for_new_composing(engine);
  } else if (std::holds_alternative<intent::ContextTimeoutFired>(*decoded) ||
             std::holds_alternative<intent::ResetAll>(*decoded)) {
    *decided = decide::reset_and_clear_predictions(engine);
  } else if (const auto* visible = std::get_if<intent::SetPredictionsVisible>(&*decoded)) {
    // Leaves the generation alone, so predictions already asked for are still accepted. The flag
    // later decides whether a reset or a new composition tells the desktop to clear its list.
    engine.predictions_visible = visible->visible;
    *decided = decide::current_state(engine);
  } else {
    // UpdateLastSelectedWord: the callers need an answer, not a change.
    *decided = decide::current_state(engine);
  }
  return answer;
}

}  // namespace hoana::nextword::requests
