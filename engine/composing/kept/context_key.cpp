/*
 * Writes context ranks as key text, reusing the last text when the shared object is the same or,
 * failing that, when the content is equal.
 */
#include "engine/composing/kept/context_key.h"

#include "engine/composing/kept/key_text.h"
#include "engine/ranking/context.h"

namespace hoana::composing::kept {

void put_context_ranks(std::string& out, const ranking::context::ContextRanks& ranks) {
  put_by_display(out, ranks.by_display, [&](std::uint8_t rank) { put_number(out, rank); });
}

std::string_view ContextKey::text_of(
    const ranking::context::ContextRanks& ranks,
    const std::shared_ptr<const ranking::context::ContextRanks>& shared) {
  // Two null pointers must not match, hence the test of shared; lock() gives null once the
  // remembered ranks are gone.
  if (kept_ && shared && shared == shared_.lock()) return text_;
  if (!kept_ || ranks.by_display != ranks_) {
    // Forgotten first, so that a write that throws leaves nothing kept.
    kept_ = false;
    text_.clear();
    put_context_ranks(text_, ranks);
    ranks_ = ranks.by_display;
    kept_ = true;
  }
  // Also updated when only the content matched, so the next call with this object skips the
  // comparison.
  shared_ = shared;
  return text_;
}

}  // namespace hoana::composing::kept
