// Whether a stored reading really fits toneless typed text that its key lookup found, with the
// nasal spelling "oonn" accepted for "onn".
#pragma once

#include <string_view>

namespace hoana::lexicon::continuous::toneless_match {

// key is "tl:", "poj:" or "tps:" followed by the typed text. Toneless typed text must equal the
// reading's toneless face (or its "oonn" spelling, or for phonetic symbols its ㄛ-for-ㄜ form);
// typed text with tones, and keys of any other kind, always match.
bool matches_continuous_toneless_key(std::string_view key, std::string_view reading);

// The typed text begins the toneless face, or begins the face's "oonn" spelling when the
// typed text itself holds "oonn".
bool starts_with_face_or_nasal_oo_alias(std::string_view face, std::string_view typed);

}  // namespace hoana::lexicon::continuous::toneless_match
