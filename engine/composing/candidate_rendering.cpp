// The last stage of the candidate list: romans in the form the user typed and configured, the
// duplicates that made, and the final order.
#include <algorithm>
#include <unordered_set>

#include "engine/composing/candidates.h"
#include "engine/phonetics/api.h"
#include "engine/phonetics/case_transform.h"

namespace hoana::composing::continuous {

namespace {

using ranking::sort_key::CandidateKind;
using shadow::InputMode;

// The zero byte keeps the span apart from the text before it, so that digits at the end of a text
// cannot be read as part of the span. A span from 0 to 3 adds "0,3" after it.
void put_span(std::string& out, const RawCandidate& c) {
  out += '\0';
  out += std::to_string(c.span_start);
  out += ',';
  out += std::to_string(c.span_end);
}

// The text cut after every space and hyphen; the last piece runs to the end.
std::vector<std::string_view> separator_pieces(std::string_view text) {
  // "a-b c" gives "a-", "b " and "c"; a text that ends in a separator gives an empty last piece.
  // The pieces are views, so the text must outlive them.
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ' || text[i] == '-') {
      pieces.push_back(text.substr(start, i + 1 - start));
      start = i + 1;
    }
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

// Pe̍h-ōe-jī spelling with the letter case of the Tâi-lô roman, piece by piece.
std::string poj_roman(std::string_view roman) {
  const std::string poj = phonetics::api::tl_display_to_poj_display(roman);
  const std::vector<std::string_view> fresh = separator_pieces(poj);
  const std::vector<std::string_view> old = separator_pieces(roman);
  std::string out;
  out.reserve(poj.size());
  // Pieces are paired by position, which works as long as the conversion keeps the separators. A
  // piece with no partner keeps the case the conversion gave it.
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    out += i < old.size() ? phonetics::case_transform::match_case(fresh[i], old[i], InputMode::Poj)
                          : std::string(fresh[i]);
  }
  return out;
}

// Final order with a nailed prefix: the candidates of the whole rest first, abbreviations last
// among them, then by origin, then the longest span first.
auto final_key(const RawCandidate& c, std::uint32_t raw_length) {
  // Smaller keys come first. The end is made signed before it is negated, so an end of 6 gives -6
  // and sorts ahead of an end of 4.
  return std::tuple(c.span_end == raw_length ? 0 : 1, c.kind == CandidateKind::Abbreviation ? 1 : 0,
                    static_cast<int>(c.kind), -static_cast<std::int64_t>(c.span_end));
}

}  // namespace

void retain_first_by_key(
    std::vector<RawCandidate>& list,
    const std::function<std::optional<std::string>(const RawCandidate&)>& key_of) {
  std::unordered_set<std::string> seen;
  std::erase_if(list, [&](const RawCandidate& c) {
    std::optional<std::string> key = key_of(c);
    // The insertion fails for a key seen before, and that drops the candidate. Without a key
    // nothing is recorded, so such candidates never displace one another.
    return key && !seen.insert(std::move(*key)).second;
  });
}

void dedupe_rendered_continuous(std::vector<RawCandidate>& list) {
  retain_first_by_key(list, [](const RawCandidate& c) -> std::optional<std::string> {
    std::string key = c.roman;
    key += '\0';
    // The leading digit tells a candidate without Hanji from one whose Hanji is an empty string.
    key += c.hanji ? "1" + *c.hanji : "0";
    put_span(key, c);
    return key;
  });
}

void dedupe_display_hanji_for_tps(std::vector<RawCandidate>& list) {
  // The roman is left out of the key: candidates with the same Hanji and span count as one even
  // when their readings differ, and the first stays.
  retain_first_by_key(list, [](const RawCandidate& c) -> std::optional<std::string> {
    if (!c.hanji || c.hanji->empty()) return std::nullopt;
    std::string key = *c.hanji;
    put_span(key, c);
    return key;
  });
}

// Rewrites the romans first, then drops duplicates, then sorts. Duplicates can only be seen in the
// finished romans, and since the first of them stays, the order on entry decides which one
// survives.
void render_candidates(std::vector<RawCandidate>& list, std::size_t pinned, const RenderInput& in) {
  bool rendered = false;
  // Typed separators are restored while the roman is still Tâi-lô, before the loop below respells
  // it or replaces its hyphens.
  if (in.lattice != nullptr && !in.lattice->hyphen_runs.empty() &&
      (in.mode == InputMode::Tl || in.mode == InputMode::Poj)) {
    for (RawCandidate& c : list) {
      if (c.roman.find_first_of(" -") == std::string::npos) continue;
      if (std::optional<std::string> typed = phonetics::api::render_typed_separators(
              in.mode, in.lattice->shadow, in.lattice->hyphen_runs, c.canonical_tl, c.roman)) {
        c.roman = std::move(*typed);
        rendered = true;
      }
    }
  }
  for (RawCandidate& c : list) {
    if (in.mode == InputMode::Poj) c.roman = poj_roman(c.roman);
    // Follows the respelling, which matches letter case by pieces cut at hyphens and spaces; a
    // joiner put in earlier could hide those cuts.
    if (in.joiner && c.roman.find('-') != std::string::npos) {
      c.roman = phonetics::api::syllable_joiner_display(c.roman, *in.joiner);
    }
    if (std::optional<std::string> cased = phonetics::case_transform::apply_nasal_marker_case(
            c.roman, in.force_lowercase_nasal_marker)) {
      c.roman = std::move(*cased);
    }
  }
  if (in.mode == InputMode::Poj || in.joiner || rendered) dedupe_rendered_continuous(list);
  if (in.mode == InputMode::Tps) dedupe_display_hanji_for_tps(list);
  // Fewer than two candidates after the pinned ones leave nothing to order: with one pinned,
  // sorting starts at a list of three. The sort is stable, so equal keys keep their earlier order.
  if (in.nailed_prefix && list.size() > pinned + 1) {
    std::stable_sort(list.begin() + static_cast<std::ptrdiff_t>(pinned), list.end(),
                     [&](const RawCandidate& a, const RawCandidate& b) {
                       return final_key(a, in.raw_length) < final_key(b, in.raw_length);
                     });
  }
}

}  // namespace hoana::composing::continuous
