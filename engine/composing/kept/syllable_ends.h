// The single-syllable ends the syllabifier found, kept for later walks of the same text and
// for the next lattice, whose text begins the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/text/text_map.h"

namespace hoana::composing::kept {

// Single-syllable ends already found from each position of one text under one set of
// separators, so that walks from many starts do not test a syllable twice.
class SingleEnds {
 public:
  // The ends from one position as distances from it: bit d is set when a syllable ends d bytes
  // on (no syllable is longer than 24 bytes, and none is empty, so bit 0 is free).
  using Mask = std::uint32_t;
  // Phonetic-symbol syllable ends by the text around their start, kept across texts (the ends
  // from a position read nothing beyond the next 24 bytes, one character and the separators
  // there). Owned by the caller; must be dropped when the inventory changes.
  using Shared = text::TextMap<Mask>;

  SingleEnds() = default;
  explicit SingleEnds(Shared* shared) : shared_(shared) {}
  Shared* shared() const { return shared_; }

  std::optional<Mask> find(std::size_t position) const;
  void put(std::size_t position, Mask ends);
  // Every position's ends found so far, by position, with bit 0 set where known.
  const std::vector<Mask>& known() const { return ends_; }
  // The queue of (position, syllables) that walks over this text reuse: a handful of positions,
  // so one buffer serves them all.
  std::vector<std::pair<std::size_t, std::size_t>>& walk_queue() {
    // Room for a walk's usual reach at once, rather than growing a step at a time.
    if (queue_.capacity() == 0) queue_.reserve(kWalkQueueRoom);
    return queue_;
  }

 private:
  // By position: the mask with bit 0 set once known, 0 while unknown.
  std::vector<Mask> ends_;
  Shared* shared_ = nullptr;
  static constexpr std::size_t kWalkQueueRoom = 32;
  static constexpr std::size_t kFirstRoom = 64;
  std::vector<std::pair<std::size_t, std::size_t>> queue_;
};

// The single-syllable ends the last romanised lattice found from each position, with what they
// read besides the shadow: its separators and one-syllable segments. The ends from p read the
// shadow from p to 11 bytes on and whether the shadow ends before that; a lattice of a shadow
// that begins the same takes the ends of the positions whose reads lie inside the common
// beginning.
struct SyllableWalks {
  std::string shadow;
  std::vector<std::size_t> separators;
  std::vector<std::pair<std::size_t, std::size_t>> segments;
  // The single-syllable ends from each position (as SingleEnds keeps them).
  std::vector<SingleEnds::Mask> single;
};

}  // namespace hoana::composing::kept
