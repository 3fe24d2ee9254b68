/*
 * Derives the lookup text from the raw buffer while recording where each of its byte boundaries
 * lies in the raw text. fused_layers is the main path: lookup_form, then canonicalize_poj_shadow
 * with its spelling step, then the removal of hyphens and, in Tps mode, spaces. Steps that can
 * change the length return an offset map with one entry more than the text has bytes, and compose
 * chains these maps back to raw. strip_tones_for_mode stands apart and keeps no map.
 */
#include <algorithm>

#include "engine/composing/shadow.h"
#include "engine/phonetics/key_family.h"
#include "engine/phonetics/normalization.h"
#include "engine/phonetics/tps.h"
#include "engine/phonetics/unicode.h"

namespace hoana::composing::shadow {

namespace unicode = phonetics::unicode;

namespace {

// One entry per boundary, not per byte: a text of 3 bytes gets 0, 1, 2, 3.
OffsetMap identity_map(std::size_t length) {
  OffsetMap map(length + 1);
  for (std::size_t i = 0; i <= length; ++i) map[i] = i;
  return map;
}

// outer[inner[k]]: a map of a text derived from a text derived from raw.
OffsetMap compose(const OffsetMap& outer, const OffsetMap& inner) {
  // outer must not be empty, or its size less one would wrap. For "a-b c" in Tps mode, removing
  // the hyphen gives 0,1,3,4,5, removing the space then gives 0,1,2,4, and the composed map is
  // 0,1,3,5.
  OffsetMap out(inner.size());
  for (std::size_t k = 0; k < inner.size(); ++k)
    out[k] = outer[std::min(inner[k], outer.size() - 1)];
  return out;
}

// The spelled-out forms, each one byte shorter than what it replaces.
struct Spelling {
  std::string_view from;
  std::string_view to;
};
constexpr Spelling kSpellings[] = {
    {"o\xCD\x98", "oo"}, {"\xE2\x81\xBF", "nn"}, {"\xE1\xB4\xBA", "nn"}};

SeparatorLayers layers(std::string_view text, InputMode mode) {
  StrippedText hyphens = strip_char_shadow_with_barriers(text, '-');
  SeparatorLayers out;
  if (mode != InputMode::Tps) {
    out.text = std::move(hyphens.text);
    out.offsets = std::move(hyphens.offsets);
    // Already ascending and unique, since neighbouring hyphens fold into one run. Spaces stay in
    // the text in this mode.
    for (const HyphenRun& run : hyphens.runs) out.separators.push_back(run.first);
    out.hyphen_runs = std::move(hyphens.runs);
    return out;
  }
  // Spaces are removed from the text that has already lost its hyphens, so space runs are in final
  // positions while hyphen runs still count the spaces and must be moved.
  StrippedText spaces = strip_char_shadow_with_barriers(hyphens.text, ' ');
  for (const HyphenRun& run : spaces.runs) out.separators.push_back(run.first);
  for (const HyphenRun& run : hyphens.runs) {
    // The largest final position whose layer-one offset is not past the hyphen.
    std::size_t moved = 0;
    // For "a -b" the hyphen run is at 2 in "a b" and the space offsets are 0,1,3, so it moves to
    // 1, between the two letters.
    for (std::size_t q = 0; q < spaces.offsets.size(); ++q) {
      if (spaces.offsets[q] <= run.first) moved = q;
    }
    // Runs parted only by spaces land on one position, and the first keeps its count: "a- -b"
    // yields a single run of 1, not 2.
    const bool taken = std::any_of(out.hyphen_runs.begin(), out.hyphen_runs.end(),
                                   [&](const HyphenRun& r) { return r.first == moved; });
    if (taken) continue;
    out.hyphen_runs.emplace_back(moved, run.second);
    out.separators.push_back(moved);
  }
  // Space and hyphen positions were appended as two groups and may coincide, but the lattice
  // expects them ascending and unique.
  std::sort(out.separators.begin(), out.separators.end());
  out.separators.erase(std::unique(out.separators.begin(), out.separators.end()),
                       out.separators.end());
  out.text = std::move(spaces.text);
  out.offsets = compose(hyphens.offsets, spaces.offsets);
  return out;
}

}  // namespace

std::string_view namespace_prefix(InputMode mode) {
  using phonetics::key_family::KeyFamily;
  switch (mode) {
    case InputMode::Poj:
      return phonetics::key_family::namespace_prefix(KeyFamily::Poj);
    case InputMode::Tps:
      return phonetics::key_family::namespace_prefix(KeyFamily::Tps);
    case InputMode::Tl:
    case InputMode::English:
      break;
  }
  return phonetics::key_family::namespace_prefix(KeyFamily::Tl);
}

std::string lookup_form(std::string_view text) {
  std::string out(text);
  syllabifier::lower_ascii(out);
  // ㆳ and ㆪ are both three bytes.
  for (std::size_t at = out.find("\xE3\x86\xB3"); at != std::string::npos;
       at = out.find("\xE3\x86\xB3", at + 3)) {
    out.replace(at, 3, "\xE3\x86\xAA");
  }
  return out;
}

MappedText canonicalize_poj_shadow(std::string_view text, InputMode /*mode*/) {
  // ASCII text is returned without lower-casing, so callers must have lowered it; fused_layers
  // does so through lookup_form.
  if (unicode::is_ascii(text)) return {std::string(text), identity_map(text.size())};
  MappedText out;
  out.offsets.push_back(0);
  std::size_t last_char_start = std::string::npos;  // in out.text
  for (auto [cp, offset, length] : unicode::code_points(text)) {
    const std::size_t source_end = offset + length;
    const std::string decomposed = unicode::nfd(text.substr(offset, length));
    for (auto item : unicode::code_points(decomposed)) {
      if (phonetics::normalization::is_combining_tone_mark(item.code_point)) {
        // A mark extends the character before it; at the very start there is none.
        if (last_char_start != std::string::npos) {
          // Moves the end of the last kept character past its mark, so a span ending there takes
          // the mark along. For "a" followed by a separate two-byte tone mark, the map goes from
          // 0,1 to 0,3.
          for (std::size_t k = last_char_start + 1; k < out.offsets.size(); ++k) {
            out.offsets[k] = source_end;
          }
        }
        continue;
      }
      last_char_start = out.text.size();
      out.text.append(decomposed, item.offset, item.length);
      out.offsets.insert(out.offsets.end(), item.length, source_end);
    }
  }
  // lookup_form lowers ASCII only, so an accented capital is still upper case until decomposition
  // has bared its base letter.
  syllabifier::lower_ascii(out.text);
  // Comes last because the spelling of o͘ matches only a lower-case o directly followed by its
  // dot, with no tone mark between them.
  return apply_normalize_with_offsets(out.text, out.offsets);
}

// offsets must cover each boundary of a non-empty text, its end included, since the loop reads the
// entry after every piece it consumes.
MappedText apply_normalize_with_offsets(std::string_view text, const OffsetMap& offsets) {
  MappedText out;
  out.offsets.push_back(offsets.empty() ? 0 : offsets[0]);
  std::size_t i = 0;
  while (i < text.size()) {
    const Spelling* hit = nullptr;
    // The spellings start with different bytes, so at most one can match here.
    for (const Spelling& s : kSpellings) {
      if (text.substr(i).starts_with(s.from)) hit = &s;
    }
    if (hit != nullptr) {
      out.text += hit->to;
      // Both new bytes map to the end of the replaced form: o͘ at the start gives 0,3,3, so a cut
      // between the two letters never splits the raw character.
      out.offsets.insert(out.offsets.end(), hit->to.size(), offsets[i + hit->from.size()]);
      i += hit->from.size();
    } else {
      out.text += text[i];
      out.offsets.push_back(offsets[i + 1]);
      ++i;
    }
  }
  return out;
}

// The boundary at a run maps to just before its separators: "a--b" gives "ab", offsets 0,1,4 and
// the run (1,2). Matching single bytes suits an ASCII ch, which cannot occur inside a multi-byte
// UTF-8 character.
StrippedText strip_char_shadow_with_barriers(std::string_view text, char ch) {
  StrippedText out;
  out.text.reserve(text.size());
  out.offsets.reserve(text.size() + 1);
  out.offsets.push_back(0);
  bool after_separator = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ch) {
      if (after_separator && !out.runs.empty() && out.runs.back().first == out.text.size()) {
        ++out.runs.back().second;
      } else {
        out.runs.emplace_back(out.text.size(), 1);
      }
      after_separator = true;
      continue;
    }
    after_separator = false;
    out.text += text[i];
    out.offsets.push_back(i + 1);
  }
  return out;
}

// Offsets here lead back to the text passed in, with no lookup form or canonical step applied.
SeparatorLayers separator_layers(std::string_view text, InputMode mode) {
  return layers(text, mode);
}

SeparatorLayers fused_layers(std::string_view text, InputMode mode) {
  // The canonical offsets hold for the raw text only because lookup_form keeps every byte in
  // place; a replacement of another length there would need a map of its own.
  const MappedText canonical = canonicalize_poj_shadow(lookup_form(text), mode);
  SeparatorLayers out = layers(canonical.text, mode);
  out.offsets = compose(canonical.offsets, out.offsets);
  return out;
}

SeparatorLayers fused_shadow_with_barriers(std::string_view text, InputMode mode) {
  SeparatorLayers out = fused_layers(text, mode);
  // Only the run lengths go; the positions remain in separators.
  if (mode == InputMode::Tps) out.hyphen_runs.clear();
  return out;
}

// Outside Tps mode every ASCII digit is dropped, wherever it stands: "tai5" becomes "tai". In Tps
// mode digits stay and whole code points are tested, as the tone marks are not ASCII.
std::string strip_tones_for_mode(std::string_view text, InputMode mode) {
  std::string out;
  out.reserve(text.size());
  if (mode != InputMode::Tps) {
    for (const char c : text) {
      if (!unicode::is_ascii_digit(static_cast<unsigned char>(c))) out += c;
    }
    return out;
  }
  for (auto [cp, offset, length] : unicode::code_points(text)) {
    if (!phonetics::tps::is_tps_tone_mark(cp)) out.append(text.substr(offset, length));
  }
  return out;
}

}  // namespace hoana::composing::shadow
