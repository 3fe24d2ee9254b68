// The nodes and the best path of the lattice walk over continuous input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ranking/sort_key.h"

namespace hoana::composing::lattice::walker {

// How one span was read: a dictionary, custom or learned word, or unknown syllables.
struct EdgeChoice {
  std::string roman;
  std::optional<std::string> hanji;
  std::string canonical;
  std::size_t char_count = 0;  // of the toneless span
  double boost = 0.0;
  std::uint16_t cost_figure = 0xFFFF;
  std::uint8_t found = 0;  // 1 for a word, 0 for unknown syllables
  ranking::sort_key::CandidateKind kind = ranking::sort_key::CandidateKind::Exact;
  std::uint8_t syllable_count = 1;
  bool is_custom = false;  // a custom-dictionary entry
  bool operator==(const EdgeChoice&) const = default;
};

struct BestPath {
  std::vector<std::pair<std::size_t, std::size_t>> spans;  // shadow positions, in order
  std::vector<EdgeChoice> choices;                         // one per span
  double cost = 0.0;
};

}  // namespace hoana::composing::lattice::walker
