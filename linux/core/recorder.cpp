/*
 * Turns the desktop core's effects into front-end effects, appended in the order they arrive.
 * Carets are converted from UTF-16 units to characters on the way.
 */
#include "linux/core/recorder.h"

#include <type_traits>
#include <variant>

#include "engine/log/log.h"
#include "engine/text/utf8.h"

namespace hoana::linux_core::executor {
namespace {

constexpr std::string_view kTarget = "hoana_linux_core::executor";

namespace effects = desktop_core::engine::transition::effects;

}  // namespace

std::uint32_t caret_in_characters(std::string_view text, std::uint32_t caret_utf16) {
  std::uint32_t characters = 0;
  // Wide enough that adding 2 cannot wrap around before a large 32-bit caret is reached.
  std::uint64_t units = 0;
  // For a letter, a character above U+FFFF and another letter, the units run 1, 3, 4. Carets 2 and
  // 3 both stop after the second character and give 2; caret 9 runs out of text and gives 3.
  for (std::size_t pos = 0; pos < text.size() && units < caret_utf16; ++characters) {
    const auto decoded = text::utf8::decode_at(text, pos);
    units += decoded.code_point > 0xFFFF ? 2 : 1;
    pos += decoded.length;
  }
  return characters;
}

void Recorder::execute(const desktop_core::engine::transition::Effect& effect) {
  std::visit(
      [this](const auto& kind) {
        using Kind = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<Kind, effects::UpdatePreedit>) {
          emits_.emplace_back(
              emits::Preedit{kind.display, caret_in_characters(kind.display, kind.caret_utf16)});
        } else if constexpr (std::is_same_v<Kind, effects::ClearPreeditWithoutCommit>) {
          emits_.emplace_back(emits::HidePreedit{});
        } else if constexpr (std::is_same_v<Kind, effects::CommitTextReplacingPreedit>) {
          // The hide comes first because the list is replayed in order: the preedit is gone before
          // its replacement text is inserted.
          emits_.emplace_back(emits::HidePreedit{});
          emits_.emplace_back(emits::Commit{kind.text});
        }
      },
      effect.kind);
}

void Recorder::insert_external(std::string_view text) {
  emits_.emplace_back(emits::Commit{std::string(text)});
}

bool Recorder::swap_preceding_space(std::string_view text) {
  if (!surrounding_text_) {
    log::debug(kTarget, "auto_space.swap_unavailable", "note", "client has no surrounding text");
    return false;
  }
  // Deletes the one character before the cursor. The text brings the space back after the
  // punctuation, so "word " with ", " becomes "word, ".
  emits_.emplace_back(emits::DeleteSurrounding{-1, 1});
  emits_.emplace_back(emits::Commit{std::string(text)});
  return true;
}

}  // namespace hoana::linux_core::executor
