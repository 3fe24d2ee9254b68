// The continuous-input fixture set: a few syllables and words, written once per test binary and
// read in place, without installing it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/composing/tests/fixture_dictionary.h"
#include "engine/lexicon/dictionary_reader.h"
#include "engine/lexicon/prefix_index.h"
#include "engine/lexicon/syllable_inventory.h"

namespace hoana::composing::testing {

// The members are filled by position in continuous_fixture(), so their order here must match the
// initialisers there.
struct ContinuousFixture {
  lexicon::prefix_index::PrefixIndex prefix_index;
  lexicon::dictionary_reader::DictionaryReader dictionary;
  lexicon::syllable_inventory::SyllableInventory syllables;
};

// The directory is written on the first call, and later calls return the same path. The path
// object is never deleted, so references to it hold until the process ends.
inline const std::filesystem::path& continuous_fixture_dir() {
  static const std::filesystem::path* dir =
      new std::filesystem::path(write_fixture_dir("continuous.txt"));
  return *dir;
}

inline const ContinuousFixture& continuous_fixture() {
  static const ContinuousFixture* fixture = [] {
    // Asking for the directory first makes sure the fixture files are written before the three
    // readers open them.
    const std::filesystem::path& dir = continuous_fixture_dir();
    return new ContinuousFixture{
        lexicon::prefix_index::PrefixIndex::open(dir / "dictionary.fst").value(),
        lexicon::dictionary_reader::DictionaryReader::open(dir / "dictionary.bin").value(),
        lexicon::syllable_inventory::SyllableInventory::open(dir / "syllables.fst").value()};
  }();
  return *fixture;
}

}  // namespace hoana::composing::testing
