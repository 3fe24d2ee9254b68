// Two threads typing through the entry while a third installs the dictionaries again and
// again: every answer decodes and none is refused. Run under the asan preset for its point.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/dispatch/tests/entry.h"
#include "tools/dictwriter/fixture_set.h"

namespace hoana::dispatch {
namespace {

// Both typists use generation 1 of the process-wide composing engine, so their keys land in one
// composition in an unpredictable order. That is why only the error code and the presence of a
// composing payload are checked, and no text is compared.
TEST(Concurrency, TypingGoesOnWhileTheDictionariesAreReinstalled) {
  char dir_template[] = "/tmp/sowlan-dispatch.XXXXXX";
  ASSERT_NE(::mkdtemp(dir_template), nullptr);
  const std::filesystem::path dir = dir_template;
  const auto written = dictwriter::write_fixture_set(
      SOWLAN_SOURCE_DIR "/engine/lexicon/tests/fixtures/service_set.txt", dir);
  ASSERT_TRUE(written.has_value()) << written.error();
  const std::string install =
      "id: 1 lexicon { install { trie_path: \"" + (dir / "dictionary.fst").string() +
      "\" dictionary_bin_path: \"" + (dir / "dictionary.bin").string() +
      "\" association_bin_path: \"" + (dir / "association.bin").string() +
      "\" syllable_inventory_path: \"" + (dir / "syllables.fst").string() + "\" } }";
  // This first install finishes before a thread exists, so the typists start with dictionaries in
  // place. A failed ASSERT returns from the test here, while there is still no running thread to
  // join.
  ASSERT_EQ(testing::answer(install).error(), engine::ERROR_CODE_OK);

  std::atomic<int> refused = 0;
  std::atomic<bool> typing = true;
  // Each thread gets its own copy of the config and keys, while `refused` is shared by reference
  // and therefore atomic. With 60 rounds, the seven romanised keys make 420 requests and the six
  // phonetic ones 360.
  const auto typist = [&](std::string config, std::vector<std::string> keys) {
    for (int round = 0; round < 60; ++round) {
      for (const std::string& key : keys) {
        const engine::Response response =
            testing::answer("generation: 1 " + config + " id: 2 composing { " + key + " }");
        if (response.error() != engine::ERROR_CODE_OK || !response.has_composing()) ++refused;
      }
    }
  };
  std::thread installer([&] {
    while (typing) {
      if (testing::answer(install).error() != engine::ERROR_CODE_OK) ++refused;
    }
  });
  std::thread romanised(
      typist, "config_snapshot { input_mode: \"tl\" }",
      std::vector<std::string>{"append { char: \"t\" }", "append { char: \"s\" }",
                               "telex_key { key: \"x\" }",
                               "move_caret { direction: CARET_DIRECTION_CODE_LEFT }",
                               "delete_backward { }", "fetch_at_pos { }", "commit_raw { }"});
  std::thread phonetic(
      typist, "config_snapshot { input_mode: \"tps\" hanji_conversion { } }",
      std::vector<std::string>{"tps_key { key: \"ㄐ\" }", "tps_key { key: \"ㄧ\" }",
                               "tps_key { key: \"ㆩ\" }", "fetch_at_pos { }", "commit_as_shown { }",
                               "reset { }"});
  // The typists are joined first because the installer loops until `typing` is false; joining it
  // before clearing the flag would wait forever. The directory goes last, once no install can
  // still be opening its files.
  romanised.join();
  phonetic.join();
  typing = false;
  installer.join();
  EXPECT_EQ(refused, 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hoana::dispatch
