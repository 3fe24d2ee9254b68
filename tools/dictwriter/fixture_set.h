// A whole dictionary set for tests, written from a few lines of text:
//
//   R | roman | hanji (- for none) | source mask | subcollection mask | order key | frequency
//     | syllable count | key texts the record is indexed under, separated by blanks
//   A | word | reading (empty for the short key) | word/reading/score/source mask ; ...
//   S | syllable keys, separated by blanks
//
// Records get ids 1, 2, … in the order of their lines; numbers may be written in hex (0x…).
// Lines starting with # and empty lines are skipped. "syllables.fst" is written only when the
// text has S lines.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace hoana::dictwriter {

// Writes "dictionary.fst", "dictionary.bin", "association.bin" and maybe "syllables.fst" into
// dir; the error names the line or file that failed.
std::expected<void, std::string> write_fixture_set(const std::filesystem::path& text,
                                                   const std::filesystem::path& dir);

}  // namespace hoana::dictwriter
