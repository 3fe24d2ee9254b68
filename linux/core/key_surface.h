// The per-key surface the desktop core acts through: effects go to the recorder, table moves to
// the context's selection.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "desktop/core/composing/intent_executor.h"
#include "linux/core/recorder.h"
#include "linux/core/selection.h"

namespace hoana::linux_core::executor {

class KeySurface final : public desktop_core::composing::intent_executor::IntentSurface {
 public:
  // `selection` is the context's, borrowed for the key.
  KeySurface(selection::LookupSelection& selection, bool surrounding_text, bool auto_space_before,
             bool vertical)
      : recorder(surrounding_text),
        selection_(selection),
        auto_space_before_(auto_space_before),
        vertical_(vertical) {}

  void execute(const desktop_core::engine::transition::Effect& effect) override {
    recorder.execute(effect);
  }

  void list_closed() override;
  // The selection counts the rows the table shows, which combined display can make twice as
  // many as the candidates; counting candidates would leave the later rows out of reach.
  void list_changed(const desktop_core::composing::presentation::CandidateSource& source) override;
  void insert_external(std::string_view text) override { recorder.insert_external(text); }
  std::optional<std::size_t> index_for_key_slot(std::size_t slot) override;
  // Only the space this context inserted itself may be swapped.
  bool swap_preceding_space(std::string_view text) override;
  bool navigate(desktop_core::keys::navigation::CandidateNavigation direction) override;
  void note_auto_space() override { recorder.auto_space_inserted = true; }

  bool vertical() const { return vertical_; }

  Recorder recorder;

 private:
  selection::LookupSelection& selection_;
  bool auto_space_before_;
  bool vertical_;
};

// The selection of a freshly presented list: its rows, cursor on the first, shifted past a
// leading literal romanisation.
selection::LookupSelection selection_for(
    const desktop_core::composing::presentation::CandidateSource& source);

}  // namespace hoana::linux_core::executor
