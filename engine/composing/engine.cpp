/*
 * Passes intents on to the transition code and answers questions about the composition the engine
 * holds. The reading side builds on word_list_start, which picks the raw offset where the word
 * list begins; pending_snapshot takes the text from there on and the word just before it as
 * context. The lookup cache kept between conversions also lives with the engine.
 */
#include "engine/composing/engine.h"

#include "engine/composing/derived.h"
#include "engine/composing/kept/conversion_lookups.h"
#include "engine/composing/nailed_join.h"
#include "engine/composing/transition.h"
#include "engine/lexicon/dictionary_filters.h"
#include "protos/common.pb.h"
#include "protos/composing.pb.h"

namespace hoana::composing::api {

// No conversion section gives no mask, and so no conversion; a section without toggles allows
// every source.
std::optional<std::uint32_t> current_source_mask(const engine::AppConfig& config) {
  if (!config.has_hanji_conversion()) return std::nullopt;
  if (!config.hanji_conversion().has_toggles()) return lexicon::dictionary_filters::kAllSources;
  return lexicon::dictionary_filters::dictionary_filter_bitmask(
      config.hanji_conversion().toggles());
}

engine::ComposingResponse Engine::apply(const Intent& intent, const engine::AppConfig& config) {
  return transition::apply(*this, intent, config, nullptr).response;
}

// Carries a usage reader, where apply and apply_learning pass null; a conversion walked with null
// asks for no usage rows.
transition::Outcome Engine::apply_ranked(const Intent& intent, const engine::AppConfig& config,
                                         conversion::ConversionFrequency* frequency) {
  return transition::apply(*this, intent, config, frequency);
}

transition::Outcome Engine::apply_learning(const Intent& intent, const engine::AppConfig& config) {
  return transition::apply(*this, intent, config, nullptr);
}

engine::ComposingResponse Engine::snapshot(const engine::AppConfig& config) const {
  return transition::preedit_only(*this, config);
}

engine::ComposingResponse Engine::idle_snapshot(const engine::AppConfig& config) {
  return Engine().snapshot(config);
}

std::optional<std::size_t> Engine::word_list_start(const engine::AppConfig& config) const {
  if (!state_) return std::nullopt;
  if (!conversion::is_requested_for_composition(state_->nailed, state_->raw_input)) {
    return std::nullopt;
  }
  const std::optional<std::uint32_t> mask = current_source_mask(config);
  // Segments built under another mask do not match the current sources, so the list then covers
  // the raw text from its beginning.
  if (!state_->conversion || !mask || state_->conversion->mask != *mask) return 0;
  std::size_t start = 0;
  for (const conversion::ConvertedSegment& segment : state_->conversion->segments) {
    // A caret right behind a word selects that word; elsewhere the list starts after the last word
    // that ends before the caret. With segments [0, 6) and [6, 12), caret 12 gives 6, caret 9
    // gives 6 and caret 15 gives 12.
    if (segment.end == state_->caret) return segment.start;
    if (segment.end <= state_->caret) start = std::max(start, segment.end);
  }
  return start;
}

handle::PendingSnapshot Engine::pending_snapshot(const engine::AppConfig& config) const {
  if (!state_) return {"", handle::list_context::FromNextWord{}};
  const std::size_t start = word_list_start(config).value_or(0);
  std::optional<NailedSegment> preceding;
  // At 0 the word before the list is the last nailed one; further on it is the segment that ends
  // exactly there, put into nailed form so both cases read alike below.
  if (start == 0) {
    if (!state_->nailed.empty()) preceding = state_->nailed.back();
  } else if (state_->conversion) {
    for (const conversion::ConvertedSegment& segment : state_->conversion->segments) {
      if (segment.end == start) {
        preceding = segment.nailed_as_shown(state_->raw_input, state_->nailed);
        break;
      }
    }
  }
  handle::PendingSnapshot snapshot;
  snapshot.pending = state_->raw_input.substr(std::min(start, state_->raw_input.size()));
  if (!preceding) {
    // A start past 0 can have no word ending there, when raw text lies between two segments. That
    // text is no known word, so there is no context, whereas an empty beginning counts as
    // following no word yet.
    snapshot.context = start == 0 ? handle::ListContext(handle::list_context::FromNextWord{})
                                  : handle::ListContext(handle::list_context::NoContext{});
  } else if (preceding->picked || !preceding->association_tl.empty()) {
    // A word serves as context if the user picked it or it has a reading. Segments from
    // nailed_as_shown are not marked picked, so for them the reading decides.
    snapshot.context =
        handle::list_context::Word{preceding->canonical, preceding->roman_for_next()};
  } else {
    snapshot.context = handle::list_context::NoContext{};
  }
  return snapshot;
}

std::string Phase::composing_display(const engine::AppConfig& config) const {
  const auto& state = engine_.state();
  if (!state) return {};
  // Nailed text comes first and the raw text in its display form behind it; only the joined string
  // is used here.
  return join_nailed_prefix_and_tail(state->nailed,
                                     derived::derived_display(state->raw_input, config), config)
      .first;
}

std::string Phase::raw_input(const engine::AppConfig& config) const {
  const auto& state = engine_.state();
  if (!state) return {};
  return derived::derived_display(state->raw_input, config);
}

kept::ConversionLookups& Engine::conversion_lookups() const {
  // Made on first use and then kept, so successive conversions of this engine share one set of
  // lookups.
  if (!cache_.cache) cache_.cache = std::make_shared<kept::ConversionLookups>();
  return *cache_.cache;
}

}  // namespace hoana::composing::api
