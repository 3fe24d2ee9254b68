// What the composing engine hands to every continuous-input lookup for one candidate request:
// the user's words and usage, the installed readers, the clock and the source filter.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>

#include "engine/lexicon/continuous/tone_pin.h"
#include "engine/lexicon/dictionary_filters.h"
#include "engine/phonetics/input_mode.h"

namespace hoana::ranking::score {
struct FrequencyMap;
}
namespace hoana::ranking::context {
struct ContextRanks;
}
namespace hoana::lexicon::prefix_index {
class PrefixIndex;
}
namespace hoana::lexicon::dictionary_reader {
class DictionaryReader;
}

namespace hoana::lexicon::continuous {

class ReadMemo;

// A custom-dictionary entry: roman as the user typed it (Tâi-lô, Pe̍h-ōe-jī or phonetic
// symbols).
struct CustomEntry {
  std::string roman;
  std::optional<std::string> hanji;
  bool operator==(const CustomEntry&) const = default;
};

// A learned phrase with its canonical Tâi-lô reading.
struct LearnedEntry {
  std::string hanji;
  std::string canonical_tl;
  bool operator==(const LearnedEntry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CustomEntry& entry);
std::ostream& operator<<(std::ostream& out, const LearnedEntry& entry);

// What ranks a candidate besides its own record: how often and how lately the user chose it,
// what the words before the caret favour, and the clock the choices age by.
struct Usage {
  const ranking::score::FrequencyMap& frequencies;
  const ranking::context::ContextRanks& context_ranks;
  std::int64_t now_ms = 0;
};

// Owns the query key and the pin; borrows the rest, which must outlive the lookups.
struct ContinuousFetchCtx {
  // Key of the whole input that custom entries are matched against: family ":" reading.
  std::optional<std::string> custom_query_key;
  // Tone constraint of the whole input.
  TonePin tone_pin;
  const ranking::score::FrequencyMap& frequencies;
  const ranking::context::ContextRanks& context_ranks;
  std::span<const CustomEntry> custom_entries;
  std::span<const LearnedEntry> learned_entries;
  const prefix_index::PrefixIndex& prefix_index;
  const dictionary_reader::DictionaryReader& dictionary;
  // Same clock as FrequencyData::last_used_ms.
  std::int64_t now_ms = 0;
  // Record-source bitmask of the source switches.
  std::uint32_t enabled_sources_bitmask = dictionary_filters::kAllSources;
  phonetics::InputMode input_mode = phonetics::InputMode::Tl;
  // Words found by earlier lookups of the same set and mask, kept by the caller; none reads
  // every lookup afresh.
  ReadMemo* reads = nullptr;

  Usage usage() const { return {frequencies, context_ranks, now_ms}; }
};

}  // namespace hoana::lexicon::continuous
