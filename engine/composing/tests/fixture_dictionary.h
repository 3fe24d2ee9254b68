// The composing tests' dictionary set, written once per test binary from fixtures/compounds.txt.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/lexicon/handle.h"
#include "tools/dictwriter/fixture_set.h"

namespace hoana::composing::testing {

// A dictionary set written from tests/fixtures/NAME into a fresh temporary directory.
inline std::filesystem::path write_fixture_dir(const std::string& name) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "sowlan-composing.XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  const std::filesystem::path dir(tmpl);
  const auto written = dictwriter::write_fixture_set(
      SOWLAN_SOURCE_DIR "/engine/composing/tests/fixtures/" + name, dir);
  EXPECT_TRUE(written.has_value()) << written.error();
  return dir;
}

// The set of fixtures/NAME, written once per test binary.
inline std::filesystem::path fixture_dir(const std::string& name) {
  static auto* written = new std::map<std::string, std::filesystem::path>();
  auto found = written->find(name);
  if (found == written->end()) found = written->emplace(name, write_fixture_dir(name)).first;
  return found->second;
}

inline const std::filesystem::path& fixture_dictionary_dir() {
  static const std::filesystem::path* dir = new std::filesystem::path(fixture_dir("compounds.txt"));
  return *dir;
}

// Installs the set in dir, its syllable inventory too when it has one.
inline void install_dictionary_dir(const std::filesystem::path& dir) {
  lexicon::paths::LexiconPaths paths;
  paths.trie = dir / "dictionary.fst";
  paths.dictionary_bin = dir / "dictionary.bin";
  paths.association_bin = dir / "association.bin";
  if (std::filesystem::exists(dir / "syllables.fst"))
    paths.syllable_inventory = dir / "syllables.fst";
  const auto installed = lexicon::handle::EngineHandle::install(paths);
  ASSERT_TRUE(installed.has_value()) << dir << ": " << installed.error().describe();
}

inline void install_fixture_dictionary() { install_dictionary_dir(fixture_dictionary_dir()); }

}  // namespace hoana::composing::testing
