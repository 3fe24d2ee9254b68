#include "engine/composing/kept/context_key.h"

#include "engine/composing/kept/key_text.h"
#include "engine/ranking/context.h"

namespace hoana::composing::kept {

void put_context_ranks(std::string& out, const ranking::context::ContextRanks& ranks) {
  put_by_display(out, ranks.by_display, [&](std::uint8_t rank) { put_number(out, rank); });
}

std::string_view ContextKey::text_of(const ranking::context::ContextRanks& ranks) {
  if (!kept_ || ranks.by_display != ranks_) {
    text_.clear();
    put_context_ranks(text_, ranks);
    ranks_ = ranks.by_display;
    kept_ = true;
  }
  return text_;
}

}  // namespace hoana::composing::kept
