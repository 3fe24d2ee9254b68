/*
 * Builds next-word requests and sends them through the bridge. The three builders each fill one
 * method of the request and hand it to decide, which wraps it, adds the settings and the caller's
 * generation, and checks the shape of the answer. Nothing is returned, so a caller cannot tell a
 * failed send from a good one.
 */
#include "desktop/core/engine/nextword.h"

#include <string>
#include <utility>

#include "desktop/core/engine/app_config.h"
#include "desktop/core/engine/bridge.h"
#include "desktop/core/settings/engine_settings.h"

namespace hoana::desktop_core::engine::nextword {

namespace proto = hoana::engine;

void decide(proto::NextWordRequest method, std::string_view operation,
            const EngineSettings& settings, std::uint64_t generation) {
  proto::Request request;
  *request.mutable_nextword() = std::move(method);
  // Kept in a named local because roundtrip takes its address; it must live until the call
  // returns.
  const auto config = bridge::app_config(settings);
  auto response = bridge::roundtrip(std::move(request), operation, generation, &config);
  // No record is added here: the bridge reports its own failures, and a second one would double
  // them.
  if (!response) return;
  if (!response->has_nextword()) {
    bridge::report(operation,
                   "expected a nextword payload, got " + bridge::payload_debug(*response));
    return;
  }
  // The payload can be a nextword one and still hold another result, such as a filter, or none at
  // all.
  if (!response->nextword().has_decide()) bridge::report(operation, "expected a decide result");
}

void word_selected(std::string_view text, std::string_view roman,
                   std::span<const transition::CommittedWord> preceding, std::int64_t now_ms,
                   const EngineSettings& settings, std::uint64_t generation) {
  proto::NextWordRequest method;
  auto* selected = method.mutable_word_selected();
  selected->set_text(std::string(text));
  selected->set_roman(std::string(roman));
  // The words go out in the order of the span; an empty span leaves the repeated field empty.
  for (const auto& word : preceding) {
    auto* out = selected->add_preceding();
    out->set_text(word.text);
    out->set_roman(word.roman);
  }
  selected->set_require_roman_mode(false);
  selected->set_trigger_prediction(false);
  selected->mutable_input()->set_now_ms(now_ms);
  decide(std::move(method), "nextwordWordSelected", settings, generation);
}

void update_last_selected_word(std::string_view text, std::string_view roman, std::int64_t now_ms,
                               const EngineSettings& settings, std::uint64_t generation) {
  proto::NextWordRequest method;
  auto* update = method.mutable_update_last_selected_word();
  update->set_text(std::string(text));
  update->set_roman(std::string(roman));
  update->mutable_input()->set_now_ms(now_ms);
  decide(std::move(method), "nextwordUpdateLastSelectedWord", settings, generation);
}

void reset_all(std::int64_t now_ms, const EngineSettings& settings, std::uint64_t generation) {
  proto::NextWordRequest method;
  method.mutable_reset_all()->mutable_input()->set_now_ms(now_ms);
  decide(std::move(method), "nextwordResetAll", settings, generation);
}

}  // namespace hoana::desktop_core::engine::nextword
