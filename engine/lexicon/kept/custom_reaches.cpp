/*
 * Looks a reach up in two thread-local stores before calling reach_of: the list for the latest
 * prefix and typed text, indexed by i, then the map keyed by text. Neither store keys on reach_of,
 * so one thread must keep passing functions that give equal answers.
 */
#include "engine/lexicon/kept/custom_reaches.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/text/caches.h"
#include "engine/text/text_map.h"

namespace hoana::lexicon::kept {

namespace {

// Kept past this many (query, word) pairs, the reaches are started again.
constexpr std::size_t kMostKeptReaches = 4096;

Reach by_text(std::string_view prefix, std::string_view typed, std::string_view roman,
              ReachOf reach_of) {
  thread_local text::TextMap<Reach> known;
  thread_local std::string key;
  key.clear();
  for (const std::string_view part : {prefix, typed, roman}) {
    // The size before each part keeps the boundaries: "ab", "c" becomes 2:ab1:c and "a", "bc"
    // becomes 1:a2:bc, where plain joining would make both "abc".
    key += std::to_string(part.size());
    key += ':';
    key += part;
  }
  if (const auto hit = known.find(key); hit != known.end()) return hit->second;
  if (known.size() >= kMostKeptReaches) known.clear();
  const Reach reach = reach_of(prefix, typed, roman);
  known.emplace(key, reach);
  return reach;
}

struct Last {
  std::string prefix;
  std::string typed;
  std::vector<std::pair<std::string, Reach>> reaches;
};

}  // namespace

Reach custom_reach(std::string_view prefix, std::string_view typed, std::size_t i,
                   std::string_view roman, ReachOf reach_of) {
  if (!text::caches_on()) return reach_of(prefix, typed, roman);
  thread_local Last last;
  if (last.prefix != prefix || last.typed != typed) {
    last.prefix = prefix;
    last.typed = typed;
    last.reaches.clear();
  }
  if (i < last.reaches.size() && last.reaches[i].first == roman) return last.reaches[i].second;
  const Reach reach = by_text(prefix, typed, roman, reach_of);
  // Another word at slot i replaces the old one. An i past the end is not stored, as the list has
  // no gaps; the map still holds it.
  if (i < last.reaches.size()) {
    last.reaches[i] = {std::string(roman), reach};
  } else if (i == last.reaches.size()) {
    last.reaches.emplace_back(std::string(roman), reach);
  }
  return reach;
}

}  // namespace hoana::lexicon::kept
