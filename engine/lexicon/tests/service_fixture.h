// The two dictionary sets of the lexicon service tests, written once per test binary, and the
// requests that install and search them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/lexicon/api.h"
#include "engine/lexicon/tests/test_files.h"
#include "protos/lexicon.pb.h"
#include "tools/dictwriter/fixture_set.h"

namespace hoana::lexicon::testing {

// Set "a" (service_set.txt, with a syllable inventory) and set "b" (service_set_b.txt).
inline const TempDir& fixture_sets() {
  static const TempDir* dir = [] {
    auto* d = new TempDir();
    for (const auto& [name, text] :
         {std::pair{"a", "service_set.txt"}, std::pair{"b", "service_set_b.txt"}}) {
      std::filesystem::create_directories(*d / name);
      const auto ok = dictwriter::write_fixture_set(
          std::filesystem::path(SOWLAN_SOURCE_DIR "/engine/lexicon/tests/fixtures") / text,
          *d / name);
      EXPECT_TRUE(ok.has_value()) << ok.error();
    }
    return d;
  }();
  return *dir;
}

inline std::filesystem::path set_dir(const char* name) { return fixture_sets() / name; }

inline engine::InstallRequest install_request(const std::filesystem::path& dir) {
  engine::InstallRequest r;
  r.set_trie_path(dir / "dictionary.fst");
  r.set_dictionary_bin_path(dir / "dictionary.bin");
  r.set_association_bin_path(dir / "association.bin");
  if (std::filesystem::exists(dir / "syllables.fst")) {
    r.set_syllable_inventory_path(dir / "syllables.fst");
  }
  r.set_dictionary_version(1);
  return r;
}

inline void install(const char* name) {
  const auto counts = api::install(install_request(set_dir(name)));
  ASSERT_TRUE(counts.has_value()) << counts.error().describe();
}

inline engine::SearchWithSourcesRequest reading_search(const std::string& input,
                                                       std::uint32_t limit, std::uint32_t bitmask) {
  engine::SearchWithSourcesRequest r;
  r.set_input(input);
  r.set_input_mode(engine::LEXICON_INPUT_MODE_TL);
  r.set_limit(limit);
  r.set_enabled_sources_bitmask(bitmask);
  return r;
}

inline std::vector<std::int64_t> ids_of(const std::vector<engine::HoanaWord>& words) {
  std::vector<std::int64_t> ids;
  for (const auto& w : words) ids.push_back(w.id());
  return ids;
}

// True when the process has no set installed yet (tests run one per process under CTest).
inline bool nothing_installed() {
  return !handle::with_state([](const handle::EngineState&) { return 0; }).has_value();
}

}  // namespace hoana::lexicon::testing
