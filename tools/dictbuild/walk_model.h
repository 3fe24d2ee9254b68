// A model of the continuous lookup's walk over the records a new user sees, for choosing which
// phrases of the corpus the set needs: a phrase the walk already reads right without it only
// costs room.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/dictbuild/records.h"

namespace hoana::dictbuild {

// The syllables of a canonical reading ("tsit4e5" → "tsit4", "e5"; a neutral tone keeps its
// "0"), empty when it is not one syllable after another.
std::vector<std::string_view> canonical_syllables(std::string_view canonical);

class WalkModel {
 public:
  // The records visible under the default switches with a Han text, each found by its
  // syllables toned and toneless, the smallest order key of each reading standing for it.
  explicit WalkModel(std::span<const BuildRecord> records);

  struct Path {
    std::string hanji;
    double cost = 0.0;
  };
  // The cheapest reading of the syllables as the walk prices it (each edge as the walk's own
  // found_edge_cost, without a user boost), typed with tone digits or without; none when a
  // syllable has no record.
  std::optional<Path> best(std::span<const std::string_view> syllables, bool toned) const;

  // What one edge of the given order key costs over the syllables.
  static double edge_cost(std::uint16_t order_key, std::size_t syllables, std::size_t letters);

 private:
  struct Best {
    std::uint16_t order_key = 0xFFFF;
    std::string hanji;
  };
  std::unordered_map<std::string, Best> toned_;
  std::unordered_map<std::string, Best> toneless_;
};

}  // namespace hoana::dictbuild
