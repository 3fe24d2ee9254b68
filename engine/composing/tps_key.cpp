/*
 * Works out what a phonetic-symbol key does to the raw text at the caret, without touching any
 * engine state. A space is handled here, while other keys are first adjusted by the phonetics
 * according to the text before the caret.
 */
#include "engine/composing/tps_key.h"

#include "engine/composing/steps.h"
#include "engine/phonetics/tps.h"
#include "engine/phonetics/tps_adjust.h"
#include "engine/phonetics/unicode.h"

namespace hoana::composing::transition {

namespace {

namespace unicode = phonetics::unicode;

// A space or a phonetic tone mark: where a syllable ends already.
bool is_boundary(char32_t c) { return c == U' ' || phonetics::tps::is_tps_tone_mark(c); }

}  // namespace

std::optional<std::pair<std::string, std::size_t>> tps_key_before_caret(std::string_view raw,
                                                                        std::size_t caret,
                                                                        std::string_view key) {
  if (key.empty()) return std::nullopt;
  if (key == " ") {
    // Also guarantees that the prefix has a last code point to look at.
    if (caret == 0) return std::nullopt;
    if (is_boundary(unicode::last_code_point(raw.substr(0, caret)).code_point)) {
      return std::nullopt;
    }
    if (caret < raw.size() && is_boundary(unicode::decode_at(raw, caret).code_point)) {
      return std::nullopt;
    }
    return insert_at_caret(raw, caret, key);
  }
  const phonetics::tps_adjust::TpsAdjustment adjustment =
      phonetics::tps_adjust::adjust(key, raw.substr(0, caret));
  if (!adjustment.replace_last) return insert_at_caret(raw, caret, adjustment.adjusted);
  // The adjustment may rewrite the character before the caret as well: that one is deleted, its
  // replacement inserted, and then the key's own text, each step starting from the caret the
  // previous one returned.
  auto deleted = delete_before_caret(raw, caret);
  if (!deleted) return std::nullopt;
  auto [replaced, replaced_caret] =
      insert_at_caret(deleted->first, deleted->second, *adjustment.replace_last);
  return insert_at_caret(replaced, replaced_caret, adjustment.adjusted);
}

}  // namespace hoana::composing::transition
