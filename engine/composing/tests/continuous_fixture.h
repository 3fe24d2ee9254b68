// The continuous-input fixture set: a few syllables and words, written once per test binary and
// read in place, without installing it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/lexicon/dictionary_reader.h"
#include "engine/lexicon/prefix_index.h"
#include "engine/lexicon/syllable_inventory.h"
#include "tools/dictwriter/fixture_set.h"

namespace hoana::composing::testing {

struct ContinuousFixture {
  lexicon::prefix_index::PrefixIndex prefix_index;
  lexicon::dictionary_reader::DictionaryReader dictionary;
  lexicon::syllable_inventory::SyllableInventory syllables;
};

inline const std::filesystem::path& continuous_fixture_dir() {
  static const std::filesystem::path* dir = [] {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "sowlan-continuous.XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    auto* path = new std::filesystem::path(tmpl);
    const auto written = dictwriter::write_fixture_set(
        SOWLAN_SOURCE_DIR "/engine/composing/tests/fixtures/continuous.txt", *path);
    EXPECT_TRUE(written.has_value()) << written.error();
    return path;
  }();
  return *dir;
}

inline const ContinuousFixture& continuous_fixture() {
  static const ContinuousFixture* fixture = [] {
    const std::filesystem::path& dir = continuous_fixture_dir();
    return new ContinuousFixture{
        lexicon::prefix_index::PrefixIndex::open(dir / "dictionary.fst").value(),
        lexicon::dictionary_reader::DictionaryReader::open(dir / "dictionary.bin").value(),
        lexicon::syllable_inventory::SyllableInventory::open(dir / "syllables.fst").value()};
  }();
  return *fixture;
}

}  // namespace hoana::composing::testing
