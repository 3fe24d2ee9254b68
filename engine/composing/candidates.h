// The candidate list of continuous input: the dictionary's readings of the buffer and of its
// beginnings, the user's words, the whole-sentence reading, completions and abbreviations,
// rendered in the form the user typed and put in the order the user sees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/composing/shadow.h"
#include "engine/composing/span_user_words.h"
#include "engine/lexicon/continuous.h"
#include "engine/lexicon/error.h"
#include "engine/ranking/context.h"
#include "engine/ranking/score.h"

namespace hoana::composing::continuous {

using lexicon::continuous::RawCandidate;

// What one list is assembled from; everything is borrowed for the call. The user's rows
// (frequencies, ranks, custom and learned entries) are whatever the caller gathered: the list
// ranks by them and never reads a store.
struct AssemblyInput {
  std::string_view text;  // the raw input from the list's start
  shadow::InputMode mode = shadow::InputMode::Tl;
  std::uint32_t enabled_sources = 0xFFFFFFFF;
  const ranking::score::FrequencyMap& frequency;
  const ranking::context::ContextRanks& context;
  // The same ranks when they are shared read-only, so that kept keys know them again by
  // identity; null when they are not, and then compared by content.
  std::shared_ptr<const ranking::context::ContextRanks> shared_context;
  std::uint64_t now_ms = 0;
  std::span<const lexicon::continuous::CustomEntry> custom;
  std::span<const lexicon::continuous::LearnedEntry> learned;
  // The stores' words, which the whole-sentence walk finds inside the text; none or empty when
  // the user keeps none.
  const api::SpanUserWords* span_words = nullptr;
  std::uint32_t raw_length = 0;
  bool nailed_prefix = false;  // a nailed stretch precedes the list
  std::optional<std::string> joiner;
  bool force_lowercase_nasal_marker = false;
};

// No usage rows, context ranks, custom words or learned phrases: nothing of the user's to rank by.
bool without_user_rows(const AssemblyInput& in);

// The ordered list under the lexicon's read lock; the lock's errors come back unchanged.
std::expected<std::vector<RawCandidate>, lexicon::error::LexiconError> assemble_candidates(
    const AssemblyInput& input);

// Drops from `fresh` every candidate `existing` already offers under its roman or its canonical
// reading, with the same Hanji and span.
void retain_absent_from(const std::vector<RawCandidate>& existing,
                        std::vector<RawCandidate>& fresh);

// What rendering needs of the keys, when they were built.
struct RenderInput {
  shadow::InputMode mode = shadow::InputMode::Tl;
  const shadow::ShadowLattice* lattice = nullptr;  // none when no keys were built
  std::optional<std::string> joiner;
  bool force_lowercase_nasal_marker = false;
  std::uint32_t raw_length = 0;
  bool nailed_prefix = false;
};

// Romans as typed and configured, duplicates that rendering made dropped, and with a nailed
// prefix the candidates of the whole rest first. The first `pinned` candidates are not moved.
void render_candidates(std::vector<RawCandidate>& list, std::size_t pinned,
                       const RenderInput& input);

// Keeps the first candidate of every key, in order; a candidate without a key is always kept.
void retain_first_by_key(
    std::vector<RawCandidate>& list,
    const std::function<std::optional<std::string>(const RawCandidate&)>& key_of);
// By (roman, Hanji, span).
void dedupe_rendered_continuous(std::vector<RawCandidate>& list);
// By (Hanji, span), for candidates with Hanji only.
void dedupe_display_hanji_for_tps(std::vector<RawCandidate>& list);

}  // namespace hoana::composing::continuous
