/*
 * Routes the desktop core's callbacks for one key. List events rewrite the context's own selection
 * through a reference, so the new cursor outlives the surface, while text effects gather in the
 * recorder until the caller takes them.
 */
#include "linux/core/key_surface.h"

#include "desktop/core/composing/presentation.h"

namespace hoana::linux_core::executor {

selection::LookupSelection selection_for(
    const desktop_core::composing::presentation::CandidateSource& source) {
  auto selection = selection::LookupSelection::make(source.size(), selection::kPageSize);
  selection.first_slot_shifted = source.leading_literal();
  return selection;
}

void KeySurface::list_closed() { selection_ = selection::LookupSelection{}; }

void KeySurface::list_changed(
    const desktop_core::composing::presentation::CandidateSource& source) {
  selection_ = selection_for(source);
}

std::optional<std::size_t> KeySurface::index_for_key_slot(std::size_t slot) {
  return selection_.candidate_index_for_key_slot(slot);
}

bool KeySurface::swap_preceding_space(std::string_view text) {
  // Without an automatic space from the previous key the recorder is not asked at all, so no
  // deletion is emitted.
  return auto_space_before_ && recorder.swap_preceding_space(text);
}

bool KeySurface::navigate(desktop_core::keys::navigation::CandidateNavigation direction) {
  return selection_.navigate(direction, vertical_);
}

}  // namespace hoana::linux_core::executor
