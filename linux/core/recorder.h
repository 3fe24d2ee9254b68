// Records the desktop core's effects as the session's ordered list of front-end effects.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/core/composing/effect_executor.h"
#include "desktop/core/engine/transition.h"
#include "linux/core/emit.h"

namespace hoana::linux_core::executor {

// The caret of a preedit in characters, from its caret in UTF-16 code units: a caret inside a
// surrogate pair counts the whole character, one past the text counts every character.
std::uint32_t caret_in_characters(std::string_view text, std::uint32_t caret_utf16);

class Recorder : public desktop_core::composing::ComposingEffectExecutor {
 public:
  explicit Recorder(bool surrounding_text = false) : surrounding_text_(surrounding_text) {}

  // Preedits, clears and commits become emits; candidate lists reach the front end only through
  // the table presentation, and next-word effects go to the next-word port.
  void execute(const desktop_core::engine::transition::Effect& effect) override;
  void insert_external(std::string_view text);
  // Replaces the automatic space before the cursor by `text` (the punctuation and the space);
  // only a client that offers surrounding text lets us delete it.
  bool swap_preceding_space(std::string_view text);

  const std::vector<Emit>& emits() const { return emits_; }
  std::vector<Emit> take_emits() { return std::move(emits_); }
  bool surrounding_text() const { return surrounding_text_; }

  // An automatic space was inserted or moved while this key ran.
  bool auto_space_inserted = false;

 private:
  std::vector<Emit> emits_;
  bool surrounding_text_;
};

}  // namespace hoana::linux_core::executor
