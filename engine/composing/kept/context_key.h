// The context ranks' part of a rows key, kept with the ranks it was written from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ranking/display_map.h"

namespace hoana::ranking::context {
struct ContextRanks;
}

namespace hoana::composing::kept {

// Writes the ranks as the rows key holds them: every (display, reading, rank) in sorted order.
void put_context_ranks(std::string& out, const ranking::context::ContextRanks& ranks);

// The keys of one word's letters, and a key's two passes, rank by one context word: its ranks
// (hundreds of them) are compared with the last ranks written instead of sorted and written
// again. Kept under the ranks' whole content; the text equals put_context_ranks's. Ranks
// shared read-only (`shared`, the same ranks) are known again by identity, uncompared, while
// they live: shared ranks are never changed, and no others take their place before they go.
class ContextKey {
 public:
  std::string_view text_of(
      const ranking::context::ContextRanks& ranks,
      const std::shared_ptr<const ranking::context::ContextRanks>& shared = {});

 private:
  ranking::ByDisplay<std::uint8_t> ranks_;
  std::weak_ptr<const ranking::context::ContextRanks> shared_;
  std::string text_;
  bool kept_ = false;
};

}  // namespace hoana::composing::kept
