#include "engine/composing/kept/syllable_ends.h"

#include <algorithm>

namespace hoana::composing::kept {

std::optional<SingleEnds::Mask> SingleEnds::find(std::size_t position) const {
  if (position >= ends_.size() || ends_[position] == 0) return std::nullopt;
  return ends_[position] & ~Mask{1};
}

void SingleEnds::put(std::size_t position, Mask ends) {
  // Positions come mostly in ascending order: grow by more than one at a time, and at first
  // make room for a typed buffer's positions at once.
  if (position >= ends_.size()) {
    if (ends_.capacity() == 0) ends_.reserve(std::max(position + 1, kFirstRoom));
    ends_.resize(std::max(position + 1, 2 * ends_.size()));
  }
  ends_[position] = ends | Mask{1};
}

}  // namespace hoana::composing::kept
