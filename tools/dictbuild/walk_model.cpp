/*
 * Indexes the visible records by their syllables and then finds the cheapest way to cover a phrase
 * with them. The constructor fills a toned and a toneless map, keeping one record per key. The
 * search looks spans up with the same key function, so both sides must build keys alike. It works
 * over syllable boundaries and prices each found span by order key, length and letter count.
 */
#include "tools/dictbuild/walk_model.h"

#include <cmath>

#include "engine/composing/edge_cost.h"
#include "engine/lexicon/dictionary_filters.h"
#include "tools/dictbuild/corpus_index.h"

namespace hoana::dictbuild {

namespace {

// The walk's edges read spans of at most this many syllables of a phrase.
constexpr std::size_t kLongestEdge = 12;

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

// Keeps only a to z, so both the tone digit and a leading "0" go: "tsit4" becomes "tsit".
std::string toneless_of(std::string_view syllable) {
  std::string out;
  for (const char c : syllable) {
    if (is_lower(c)) out += c;
  }
  return out;
}

// Syllables joined by "-", toned as the canonical reading writes them or without digits.
std::string span_key(std::span<const std::string_view> syllables, bool toned) {
  std::string key;
  for (const std::string_view s : syllables) {
    // The separator keeps syllable boundaries in the key; without it "a" + "bc" and "ab" + "c"
    // would share one.
    if (!key.empty()) key += '-';
    if (toned) {
      key += s;
    } else {
      key += toneless_of(s);
    }
  }
  return key;
}

}  // namespace

// The views point into canonical, which must outlive them.
std::vector<std::string_view> canonical_syllables(std::string_view canonical) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < canonical.size()) {
    const std::size_t start = i;
    if (canonical[i] == '0') ++i;
    const std::size_t letters = i;
    while (i < canonical.size() && is_lower(canonical[i])) ++i;
    // A syllable needs at least one letter and a closing digit 1 to 9. One bad syllable discards
    // the whole result, so "tsit4e" gives nothing rather than "tsit4".
    if (i == letters || i == canonical.size() || canonical[i] < '1' || canonical[i] > '9') {
      return {};
    }
    ++i;
    out.push_back(canonical.substr(start, i - start));
  }
  return out;
}

WalkModel::WalkModel(std::span<const BuildRecord> records) {
  const std::uint32_t shown = lexicon::dictionary_filters::default_filter_bitmask();
  for (const BuildRecord& r : records) {
    if (r.hanji.empty()) continue;
    if (!lexicon::dictionary_filters::record_source_test(shown, r.source_mask,
                                                         r.subcollection_mask)) {
      continue;
    }
    const std::string canonical = canonical_reading(r.roman);
    const std::vector<std::string_view> syllables = canonical_syllables(canonical);
    // A record longer than the longest edge could never be looked up by best().
    if (syllables.empty() || syllables.size() > kLongestEdge) continue;
    for (const bool toned : {true, false}) {
      Best& best = (toned ? toned_ : toneless_)[span_key(syllables, toned)];
      // With equal order keys the record that came first stays.
      if (r.order_key < best.order_key) best = Best{r.order_key, r.hanji};
    }
  }
}

double WalkModel::edge_cost(std::uint16_t order_key, std::size_t syllables, std::size_t letters) {
  // A dictionary word carries no user boost.
  return composing::continuous::found_edge_cost(order_key, static_cast<std::uint8_t>(syllables),
                                                0.0, std::max<std::size_t>(letters, 1));
}

std::optional<WalkModel::Path> WalkModel::best(std::span<const std::string_view> syllables,
                                               bool toned) const {
  const auto& index = toned ? toned_ : toneless_;
  const std::size_t count = syllables.size();
  // Running letter totals give any span's count by one subtraction: "tsit4", "e5" yields 0, 4, 5,
  // so the second syllable has 5 - 4 = 1 letter.
  std::vector<std::size_t> letters(count + 1, 0);
  for (std::size_t i = 0; i < count; ++i) {
    letters[i + 1] = letters[i] + toneless_of(syllables[i]).size();
  }
  // to[i] holds the cheapest path over the first i syllables, or nothing if no chain of records
  // ends there. Edges only lead forward, so to[start] is final once the outer loop reaches it.
  std::vector<std::optional<Path>> to(count + 1);
  to[0] = Path{};
  for (std::size_t start = 0; start < count; ++start) {
    if (!to[start]) continue;
    for (std::size_t end = start + 1; end <= count && end - start <= kLongestEdge; ++end) {
      const auto found = index.find(span_key(syllables.subspan(start, end - start), toned));
      if (found == index.end()) continue;
      const double cost = to[start]->cost + edge_cost(found->second.order_key, end - start,
                                                      letters[end] - letters[start]);
      // The strict comparison keeps the path found first on a tie, which is the one whose last
      // edge starts earliest.
      if (!to[end] || cost < to[end]->cost)
        to[end] = Path{to[start]->hanji + found->second.hanji, cost};
    }
  }
  return to[count];
}

}  // namespace hoana::dictbuild
