// The candidate list of continuous input, assembled under the lexicon's read lock.
#include <algorithm>
#include <string>

#include "engine/composing/candidates.h"
#include "engine/composing/continuous.h"
#include "engine/composing/kept/key_text.h"
#include "engine/composing/kept/mode_lookups.h"
#include "engine/composing/lexicon_read.h"
#include "engine/lexicon/continuous/candidate.h"
#include "engine/lexicon/handle.h"
#include "engine/phonetics/api.h"
#include "engine/phonetics/case_transform.h"
#include "engine/phonetics/key_family.h"
#include "engine/phonetics/tps.h"
#include "engine/phonetics/unicode.h"
#include "engine/ranking/sort_key.h"
#include "engine/text/text_map.h"
#include "engine/text/utf8.h"

namespace hoana::composing::continuous {

namespace {

namespace unicode = phonetics::unicode;
using lexicon::continuous::ContinuousFetchCtx;
using ranking::sort_key::CandidateKind;
using shadow::InputMode;

// Extra sources add at most this many candidates each.
constexpr std::size_t kExtraLimit = 30;
// Up to this many new candidates are checked against the list one by one.
constexpr std::size_t kFewFresh = 8;

// Offsets are bytes. The range checks come first, so is_boundary sees offsets within the text; an
// empty range on a boundary passes. Callers keep the roman as it is on false rather than cut the
// text inside a multibyte character.
bool on_boundaries(std::string_view text, std::size_t start, std::size_t end) {
  return start <= end && end <= text.size() && text::utf8::is_boundary(text, start) &&
         text::utf8::is_boundary(text, end);
}

std::string raised(std::string_view roman, std::string_view typed, InputMode mode) {
  return phonetics::case_transform::raise_case(roman, raw_segment_letter_case(typed), mode);
}

std::string joined(const std::vector<std::string>& romans) {
  std::string out;
  // The space goes before a roman once there is output, so {"tai", "gi"} gives "tai gi" with
  // nothing at either end.
  for (const std::string& roman : romans) {
    if (!out.empty()) out += ' ';
    out += roman;
  }
  return out;
}

// The sentence's romans and syllable count when the walk knew no word of it: the shadow split
// greedily into the longest syllables; none when some position starts no syllable.
std::optional<std::pair<std::vector<std::string>, std::size_t>> greedy_romans(
    const shadow::ShadowLattice& lattice, const shadow::SyllableInventory& inventory,
    InputMode mode) {
  std::string lowered = lattice.shadow;
  syllabifier::lower_ascii(lowered);
  std::vector<std::size_t> separators;
  // Separators act as barriers to a syllable in these two modes; in the others the list stays
  // empty and the split ignores them.
  if (mode == InputMode::Tl || mode == InputMode::Poj) separators = lattice.separators;
  std::vector<std::string> romans;
  for (std::size_t at = 0; at < lowered.size();) {
    // The last ending is taken as the longest. If "taigi" had endings 2 and 3 from position 0, the
    // split would take "tai", go on at 3 and take "gi", giving two romans. It does not go back to
    // a shorter ending when the rest cannot be split.
    const std::vector<std::size_t> ends = syllabifier::valid_span_endings_lowered_with_barriers(
        lowered, at, inventory, mode, 1, separators);
    if (ends.empty()) return std::nullopt;
    romans.push_back(
        shadow::strip_tones_for_mode(std::string_view(lowered).substr(at, ends.back() - at), mode));
    at = ends.back();
  }
  // Counted before the move below empties the vector.
  const std::size_t count = romans.size();
  return std::pair{std::move(romans), count};
}

// The whole-buffer candidate with two facts that assemble and place_sentence need: `custom` stops
// its replacement by a dictionary entry, and `segments` decides whether it may stand after a
// nailed prefix.
struct Sentence {
  RawCandidate candidate;
  bool custom = false;  // a choice is a custom-dictionary entry
  std::size_t segments = 0;
};

std::optional<Sentence> sentence_of(const AssemblyInput& in, const shadow::ShadowLattice& lattice,
                                    const shadow::SyllableInventory& inventory,
                                    const ContinuousFetchCtx& ctx,
                                    const kept::ListLookups& lookups) {
  // The caller must have checked covered(), because the result is given the span from 0 to
  // raw_length. The best path supplies the words if at least one of its choices was found;
  // otherwise the greedy split supplies bare syllables without Hanji. No path, or no split, means
  // no sentence.
  const std::optional<lattice::walker::BestPath> path =
      kept::walk_kept(in, lattice, inventory, ctx, lookups);
  if (!path) return std::nullopt;
  Sentence out;
  RawCandidate& c = out.candidate;
  std::vector<std::string> romans;
  std::size_t syllables = 0;
  const bool found = std::any_of(path->choices.begin(), path->choices.end(),
                                 [](const auto& choice) { return choice.found != 0; });
  if (found) {
    bool every_hanji = true;
    std::string hanji;
    for (std::size_t i = 0; i < path->choices.size(); ++i) {
      const lattice::walker::EdgeChoice& choice = path->choices[i];
      // Path spans count positions in the shadow; raw_offsets turns them into byte offsets of the
      // typed text, from which the letter case of this word is read.
      const std::size_t start = lattice.raw_offsets[path->spans[i].first];
      const std::size_t end = lattice.raw_offsets[path->spans[i].second];
      romans.push_back(on_boundaries(in.text, start, end)
                           ? raised(choice.roman, in.text.substr(start, end - start), in.mode)
                           : choice.roman);
      syllables += choice.syllable_count;
      if (choice.hanji) {
        hanji += *choice.hanji;
      } else {
        every_hanji = false;
      }
      out.custom = out.custom || choice.is_custom;
    }
    // One choice without Hanji drops the Hanji of the whole sentence, so a partly converted text
    // is not offered; the sentence then shows its canonical_tl.
    if (every_hanji) c.hanji = std::move(hanji);
    out.segments = path->choices.size();
  } else {
    auto greedy = greedy_romans(lattice, inventory, in.mode);
    if (!greedy) return std::nullopt;
    romans = std::move(greedy->first);
    syllables = greedy->second;
    out.segments = romans.size();
  }
  c.roman = joined(romans);
  c.canonical_tl = phonetics::api::canonical_tl_form(c.roman, in.mode);
  c.display_text = c.hanji ? *c.hanji : c.canonical_tl;
  c.is_custom = out.custom;
  c.span_start = 0;
  c.span_end = in.raw_length;
  // A fixed order key and a neutral rank are enough here: the sentence is pinned at the front, and
  // the sort in assemble starts behind it.
  c.order_key = lexicon::continuous::candidate::kUserOrderKey;
  c.context_rank = ranking::context::kNeutralRank;
  // Clamped before narrowing: 300 syllables become 255, where a plain cast to eight bits would
  // give 44.
  c.syllable_count = static_cast<std::uint8_t>(std::min<std::size_t>(syllables, 255));
  // Looked up under the same text that display_text received, paired with the reading.
  c.frequency_boost = lexicon::continuous::candidate::frequency_boost(
      in.frequency.get(c.hanji ? *c.hanji : c.canonical_tl, c.canonical_tl),
      static_cast<std::int64_t>(in.now_ms));
  return out;
}

// Puts the sentence first, in place of the dictionary's own reading of the whole buffer when
// that differs only in separators; returns the pinned count.
std::size_t place_sentence(std::vector<RawCandidate>& list, Sentence sentence,
                           std::uint32_t raw_length) {
  RawCandidate s = std::move(sentence.candidate);
  const auto whole = [&](const RawCandidate& c) {
    return c.kind == CandidateKind::Exact && c.span_start == 0 && c.span_end == raw_length &&
           c.hanji == s.hanji;
  };
  // An entry with the very same roman makes a swap needless; the erase below removes it as a
  // duplicate.
  const bool same = std::any_of(list.begin(), list.end(), [&](const RawCandidate& c) {
    return whole(c) && c.roman == s.roman;
  });
  // A custom sentence keeps its own roman even where the dictionary has a reading that differs
  // only in separators.
  if (!same && !sentence.custom) {
    const auto lookalike = std::find_if(list.begin(), list.end(), [&](const RawCandidate& c) {
      return whole(c) && roman_reading_eq(c.roman, s.roman);
    });
    if (lookalike != list.end()) {
      // The dictionary's candidate takes over whole, with its own roman and ranking facts, and its
      // emptied slot is erased before the list is searched again.
      s = std::move(*lookalike);
      list.erase(lookalike);
    }
  }
  // Runs after a possible swap, so it compares with the candidate that will really stand first.
  // The kind is not looked at here, unlike in `whole`: other kinds with the same Hanji, span and
  // roman or reading go as well.
  std::erase_if(list, [&](const RawCandidate& c) {
    return c.hanji.has_value() == s.hanji.has_value() && c.hanji == s.hanji &&
           c.span_start == s.span_start && c.span_end == s.span_end &&
           (c.roman == s.roman || c.canonical_tl == s.canonical_tl);
  });
  list.insert(list.begin(), std::move(s));
  return 1;
}

// The first kExtraLimit of extra, which the list does not offer, go to the list's end.
void append_retained(std::vector<RawCandidate>& list, std::vector<RawCandidate> extra,
                     bool& appended) {
  // Callers have already taken out what the list offers, so the cap counts new candidates.
  // `appended` is set only if something is added, since it makes assemble sort the part behind the
  // pinned sentence.
  if (extra.size() > kExtraLimit) extra.resize(kExtraLimit);
  if (extra.empty()) return;
  appended = true;
  std::move(extra.begin(), extra.end(), std::back_inserter(list));
}

// The words of fetch(limit) (all of them without one) that the list does not offer, at least the
// first kExtraLimit of them. A short text has hundreds: the head of their list is read, longer
// than kExtraLimit by the list's size, and the whole list only when the list offered more of
// that head than it has candidates.
template <typename Fetch>
std::vector<RawCandidate> absent_head(const std::vector<RawCandidate>& list, const Fetch& fetch) {
  // With 12 candidates listed, 42 are read. If the list removes 12 of them, 30 remain and that is
  // enough; if it removes 14, since one candidate can match several by roman or reading, 28 remain
  // and the source is read without a limit.
  const std::size_t head = kExtraLimit + list.size();
  std::vector<RawCandidate> extra = fetch(std::optional<std::size_t>(head));
  // Taken before the filter shrinks `extra`: fewer than asked for means the source is exhausted
  // and a second read would bring nothing new.
  const bool whole = extra.size() < head;
  retain_absent_from(list, extra);
  if (whole || extra.size() >= kExtraLimit) return extra;
  // Replaces the first result instead of adding to it, so the head does not appear twice.
  extra = fetch(std::optional<std::size_t>());
  retain_absent_from(list, extra);
  return extra;
}

// The completions of the whole text that the list does not offer.
std::vector<RawCandidate> absent_completions(const AssemblyInput& in, const ContinuousFetchCtx& ctx,
                                             const std::optional<shadow::SpanKey>& whole,
                                             const std::vector<RawCandidate>& list) {
  return absent_head(list, [&](std::optional<std::size_t> limit) {
    return fetch_via_lexicon_partial_inner_impl(in.text, whole, in.raw_length, in.mode, ctx, limit);
  });
}

bool only_abbreviation_letters(std::string_view text, InputMode mode) {
  // Counts code points, not bytes, so a single multibyte symbol is still one letter and too short.
  // In the ASCII modes "tg" passes, while "t", "t2" and "t g" do not.
  if (unicode::code_point_count(text) < 2) return false;
  for (auto item : unicode::code_points(text)) {
    const bool letter = mode == InputMode::Tps ? phonetics::tps::is_phonetic_symbol(item.code_point)
                                               : unicode::is_ascii_letter(item.code_point);
    if (!letter) return false;
  }
  return true;
}

void append_abbreviations(const AssemblyInput& in, const ContinuousFetchCtx& ctx,
                          std::vector<RawCandidate>& list, bool& appended) {
  if (in.mode == InputMode::English || !only_abbreviation_letters(in.text, in.mode)) return;
  const std::optional<std::string> key = phonetics::key_family::abbrev_family_key(
      std::string(shadow::namespace_prefix(in.mode)) + shadow::lookup_form(in.text));
  if (!key) return;
  const std::uint8_t letter_case = raw_segment_letter_case(in.text);
  std::vector<RawCandidate> found = absent_head(list, [&](std::optional<std::size_t> limit) {
    std::vector<RawCandidate> head =
        lexicon::continuous::fetch_abbrev_candidates(*key, in.raw_length, ctx, limit);
    // Raised inside the fetch, before absent_head filters: the list's romans already carry the
    // typed case, and the comparison by roman is case-sensitive. A letter case of 0 leaves the
    // romans as fetched.
    if (letter_case != 0) {
      for (RawCandidate& c : head) {
        c.roman = phonetics::case_transform::raise_case(c.roman, letter_case, in.mode);
      }
    }
    return head;
  });
  append_retained(list, std::move(found), appended);
}

ContinuousFetchCtx fetch_ctx(const AssemblyInput& in, const lexicon::handle::EngineState& state,
                             const kept::ListLookups& lookups) {
  static const std::optional<shadow::SpanKey> kNoKey;
  // The key of the whole text serves the custom entries, so without them it is not made, and the
  // context gets no query key and a default tone pin.
  const std::optional<shadow::SpanKey>& whole =
      in.custom.empty() ? kNoKey : kept::whole_text_key(lookups.mode, in.text, in.mode);
  return {.custom_query_key = whole ? std::optional(whole->key) : std::nullopt,
          .tone_pin = whole ? whole->tone_pin : lexicon::continuous::TonePin(),
          .frequencies = in.frequency,
          .context_ranks = in.context,
          .custom_entries = in.custom,
          .learned_entries = in.learned,
          .prefix_index = state.prefix_index,
          .dictionary = state.dictionary,
          .now_ms = static_cast<std::int64_t>(in.now_ms),
          .enabled_sources_bitmask = in.enabled_sources,
          .input_mode = in.mode,
          .reads = &kept::dictionary_reads(state.install_serial, in.enabled_sources)};
}

bool covered(const shadow::ShadowLattice& lattice, std::string_view text) {
  // The last raw offset has to reach the end of the typed text. With 6 bytes typed and a last
  // offset of 5, the tail is outside the lattice, and a sentence claiming the whole buffer would
  // be wrong.
  return !lattice.raw_offsets.empty() && lattice.raw_offsets.back() == text.size();
}

// What the walk chose, as a text: the sentence's own parts (its boost aside, which follows
// from them), or '-' for none.
std::string walked_text(const std::optional<Sentence>& sentence) {
  // "-" records a walk that gave no sentence, which differs from the empty text walk_again returns
  // when no walk takes place.
  if (!sentence) return "-";
  const RawCandidate& c = sentence->candidate;
  std::string out = "s";
  kept::put_text(out, c.roman);
  // The flag keeps a missing Hanji distinct from one that is present, whatever its text.
  out += c.hanji ? 'h' : '-';
  if (c.hanji) kept::put_text(out, *c.hanji);
  kept::put_number(out, c.syllable_count);
  kept::put_number(out, sentence->segments);
  out += sentence->custom ? 'c' : '-';
  return out;
}

// The sentence a fresh assembly's walk would choose, as it writes it.
std::string walk_again(const AssemblyInput& in, const lexicon::handle::EngineState& state,
                       const kept::ListLookups& lookups) {
  // These conditions have to match the ones under which assemble walks: syllables loaded, keys
  // found, lattice covering the text. If they drift apart, the two texts no longer describe the
  // same walk.
  if (!state.syllables) return {};
  const shadow::ContinuousKeys& keys =
      kept::continuous_keys(lookups.mode, in.text, *state.syllables, in.mode);
  if (keys.keys.empty() || !covered(keys.lattice, in.text)) return {};
  const ContinuousFetchCtx ctx = fetch_ctx(in, state, lookups);
  return walked_text(sentence_of(in, keys.lattice, *state.syllables, ctx, lookups));
}

// With syllable keys, the list starts from the lexicon's matches for them, takes on the typed
// letter case, gets the sentence pinned in front and then the completions of the whole text.
// Without keys it consists of partial matches. Abbreviations follow in both cases; if something
// was appended, the part behind the pinned sentence is sorted again, and rendering comes last.
// Each extra source is filtered against the list as it stands, so the order of these steps decides
// which duplicate survives.
std::vector<RawCandidate> assemble(const AssemblyInput& in,
                                   const lexicon::handle::EngineState& state,
                                   const kept::ListLookups& lookups) {
  const ContinuousFetchCtx ctx = fetch_ctx(in, state, lookups);
  // Made when asked for only, once a text (a key's two passes share it).
  const auto whole = [&]() -> const std::optional<shadow::SpanKey>& {
    return kept::whole_text_key(lookups.mode, in.text, in.mode);
  };
  std::vector<RawCandidate> list;
  std::size_t pinned = 0;
  bool appended = false;
  const shadow::ContinuousKeys* keys = nullptr;
  if (state.syllables) {
    keys = &kept::continuous_keys(lookups.mode, in.text, *state.syllables, in.mode);
  }
  if (keys && !keys->keys.empty()) {
    const shadow::SyllableInventory& inventory = *state.syllables;
    std::vector<lexicon::continuous::SpanKey> spans;
    spans.reserve(keys->keys.size());
    for (const auto& [range, key] : keys->keys) spans.push_back({key, range.first, range.second});
    list = lexicon::continuous::fetch_candidates_for_keys_with_barriers(
        spans, keys->key_boundaries, keys->tone_pins, in.raw_length, ctx);
    // One phonetic symbol that is no syllable by itself also gets the words it begins. They join
    // an already fetched list, hence the sort later.
    if (in.mode == InputMode::Tps && unicode::code_point_count(in.text) == 1 &&
        phonetics::tps::is_phonetic_symbol(unicode::first_code_point(in.text).code_point) &&
        !inventory.contains_in(in.mode, shadow::lookup_form(in.text))) {
      std::vector<RawCandidate> initial =
          fetch_via_lexicon_partial_inner_impl(in.text, whole(), in.raw_length, in.mode, ctx,
                                               lexicon::continuous::kPartialPrefixCandidateLimit);
      std::move(initial.begin(), initial.end(), std::back_inserter(list));
      appended = true;
    }
    // Has to precede place_sentence and the filters for extra candidates, which compare romans
    // exactly. A span that cuts a character keeps the roman it came with.
    for (RawCandidate& c : list) {
      if (on_boundaries(in.text, c.span_start, c.span_end)) {
        c.roman = raised(c.roman, in.text.substr(c.span_start, c.span_end - c.span_start), in.mode);
      }
    }
    const shadow::ShadowLattice& lattice = keys->lattice;
    if (covered(lattice, in.text)) {
      std::optional<Sentence> sentence = sentence_of(in, lattice, inventory, ctx, lookups);
      // Recorded before the sentence is moved from and before the nailed-prefix test; walk_again
      // does not apply that test either, so the two texts stay comparable.
      if (lookups.walked != nullptr) *lookups.walked = walked_text(sentence);
      // After a nailed prefix a sentence of two or more segments is left out and nothing is
      // pinned; one of a single segment still goes first.
      if (sentence && !(in.nailed_prefix && sentence->segments > 1)) {
        pinned = place_sentence(list, std::move(*sentence), in.raw_length);
      }
      // Done after the sentence is placed, so a completion that repeats it is filtered out too.
      append_retained(list, absent_completions(in, ctx, whole(), list), appended);
    }
  } else {
    // `appended` stays false here, so these keep their fetched order unless abbreviations join
    // them.
    list = fetch_via_lexicon_partial_inner_impl(in.text, whole(), in.raw_length, in.mode, ctx,
                                                lexicon::continuous::kPartialPrefixCandidateLimit);
  }
  append_abbreviations(in, ctx, list, appended);
  // Sorting needs at least two candidates behind the pinned one: with one pinned and a size of 2,
  // a single candidate follows and the order cannot change.
  if (appended && list.size() > pinned + 1) {
    std::vector<RawCandidate> rest(std::make_move_iterator(list.begin() + pinned),
                                   std::make_move_iterator(list.end()));
    rest = ranking::sort_key::sort_by_candidate_key(std::move(rest), &RawCandidate::rank_facts,
                                                    in.raw_length);
    // Cuts off the moved-from tail before the sorted candidates are put back.
    list.resize(pinned);
    std::move(rest.begin(), rest.end(), std::back_inserter(list));
  }
  // The lattice is passed even if it produced no keys; the pointer is null only when no syllables
  // are loaded.
  const RenderInput render{in.mode,       keys ? &keys->lattice : nullptr,
                           in.joiner,     in.force_lowercase_nasal_marker,
                           in.raw_length, in.nailed_prefix};
  render_candidates(list, pinned, render);
  return list;
}

std::vector<RawCandidate> assemble_under(const AssemblyInput& in,
                                         const lexicon::handle::EngineState& state) {
  // kept_list receives the full assembly and, separately, the walk alone, whose text has the form
  // assemble stores in `lookups.walked`. Both callbacks hold references to `in` and `state`, so
  // they are valid during this call only.
  return kept::kept_list(
      in, state.install_serial,
      [&](const kept::ListLookups& lookups) { return assemble(in, state, lookups); },
      [&](const kept::ListLookups& lookups) { return walk_again(in, state, lookups); });
}

}  // namespace

bool without_user_rows(const AssemblyInput& in) {
  // A null span_words counts the same as an empty one.
  return in.frequency.by_display.empty() && in.context.by_display.empty() && in.custom.empty() &&
         in.learned.empty() && (in.span_words == nullptr || in.span_words->empty());
}

std::expected<std::vector<RawCandidate>, lexicon::error::LexiconError> assemble_candidates(
    const AssemblyInput& input) {
  // A caller already reading under the lock reads on; the lock is never taken twice.
  if (const lexicon::handle::EngineState* held = lexicon_read::detail::held_state()) {
    return assemble_under(input, *held);
  }
  return lexicon::handle::with_state([&](const lexicon::handle::EngineState& state) {
    // Registers the state until the assembly returns, so that a nested call finds it through
    // held_state().
    const lexicon_read::detail::Hold hold(state);
    return assemble_under(input, state);
  });
}

// Removes from `fresh` what `existing` offers and keeps the order of the rest. Duplicates within
// `fresh` are not looked for. The two ways below apply the same rule and differ in cost alone.
void retain_absent_from(const std::vector<RawCandidate>& existing,
                        std::vector<RawCandidate>& fresh) {
  // Most extra sources find nothing for a long buffer: the list's offers are not worth hashing.
  if (fresh.empty() || existing.empty()) return;
  // A candidate is offered under its roman and its reading, with the same Hanji and span.
  const auto offered_by = [](const RawCandidate& by, std::string_view text, const RawCandidate& c) {
    // The text may match either form, so a fresh roman equal to a listed reading counts as
    // offered. A candidate without Hanji matches only others without it.
    return by.span_start == c.span_start && by.span_end == c.span_end && by.hanji == c.hanji &&
           (by.roman == text || by.canonical_tl == text);
  };
  if (fresh.size() <= kFewFresh) {
    // A few words against the list read faster than the list hashed.
    std::erase_if(fresh, [&](const RawCandidate& c) {
      return std::any_of(existing.begin(), existing.end(), [&](const RawCandidate& by) {
        return offered_by(by, c.canonical_tl, c) || offered_by(by, c.roman, c);
      });
    });
    return;
  }
  // What the list offers, by (text, Hanji, span) with the text its roman or its reading: hashed
  // and sorted, so that no key text is built for a lookup.
  struct Offer {
    std::size_t hash;
    // Views and pointers into `existing`, which therefore must not be the same vector as `fresh`
    // or change during the call.
    std::string_view text;
    const RawCandidate* by;
  };
  const auto hash_of = [](std::string_view text, const RawCandidate& c) {
    const std::string_view hanji = c.hanji ? std::string_view(*c.hanji) : std::string_view();
    // Missing Hanji goes in as a null pointer, which keeps it apart from an empty string.
    return lexicon::continuous::candidate::detail::reading_hanji_span_hash(
        text, c.hanji ? &hanji : nullptr, c.span_start, c.span_end);
  };
  std::vector<Offer> offers;
  // Two offers per candidate, one by roman and one by reading: 40 candidates make 80.
  offers.reserve(2 * existing.size());
  for (const RawCandidate& c : existing) {
    offers.push_back({hash_of(c.roman, c), c.roman, &c});
    offers.push_back({hash_of(c.canonical_tl, c), c.canonical_tl, &c});
  }
  const auto by_hash = [](const Offer& a, const Offer& b) { return a.hash < b.hash; };
  std::sort(offers.begin(), offers.end(), by_hash);
  const auto offered = [&](std::string_view text, const RawCandidate& c) {
    const Offer probe{hash_of(text, c), text, &c};
    // Starts at the first offer with the probe's hash and walks through its equals. Different
    // candidates can share a hash, so text, Hanji and span are still compared before one counts as
    // offered.
    for (auto at = std::lower_bound(offers.begin(), offers.end(), probe, by_hash);
         at != offers.end() && at->hash == probe.hash; ++at) {
      if (at->text == text && offered_by(*at->by, text, c)) return true;
    }
    return false;
  };
  std::erase_if(fresh, [&](const RawCandidate& c) {
    return offered(c.canonical_tl, c) || offered(c.roman, c);
  });
}

}  // namespace hoana::composing::continuous
