// The stores keep the typing path's reads between keys; after every write through the entry the
// next key's list must equal the one a store set that never read before gives.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/composing/handle.h"
#include "engine/dispatch/candidate_query.h"
#include "engine/dispatch/tests/entry.h"
#include "engine/lexicon/tests/test_files.h"
#include "engine/userdata/handle.h"
#include "engine/userdata/stores.h"
#include "engine/userdata/tests/store_fixture.h"
#include "protos/composing.pb.h"
#include "tools/dictwriter/fixture_set.h"

namespace hoana::dispatch {
namespace {

using testing::answer;

const std::string kTl = "generation: 1 config_snapshot { input_mode: \"tl\" } ";

std::string listed(const engine::ComposingResponse& response) {
  std::string out;
  for (const auto& candidate : response.continuous().candidates()) {
    out += candidate.display_text() + "/" + candidate.roman() + " ";
  }
  return out;
}

class KeptCandidates : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto written = dictwriter::write_fixture_set(
        SOWLAN_SOURCE_DIR "/engine/lexicon/tests/fixtures/service_set.txt", dict_.path());
    ASSERT_TRUE(written.has_value()) << written.error();
    ASSERT_EQ(
        answer("lexicon { install { trie_path: \"" + (dict_ / "dictionary.fst").string() +
               "\" dictionary_bin_path: \"" + (dict_ / "dictionary.bin").string() +
               "\" association_bin_path: \"" + (dict_ / "association.bin").string() + "\" } }")
            .error(),
        engine::ERROR_CODE_OK);
    ASSERT_EQ(answer("user_data { open { directory: \"" + data_.path().string() + "\" } }").error(),
              engine::ERROR_CODE_OK);
    drain();
  }
  static void drain() {
    ASSERT_TRUE(userdata::handle::UserDataHandle::instance().drain(std::chrono::seconds(10)));
  }

  static engine::ComposingResponse fetch() {
    return answer(kTl + "composing { fetch_at_pos { now_ms: 1000000 } }").composing();
  }

  // The same fetch answered over a store set opened now, whose reads keep nothing yet.
  engine::ComposingResponse cold_fetch() {
    userdata::stores::UserDataStores cold =
        userdata::stores::UserDataStores::in_directory(data_.path());
    cold.open_blocking();
    engine::Request request;
    request.mutable_config_snapshot()->set_input_mode("tl");
    request.mutable_composing()->mutable_fetch_at_pos()->set_now_ms(1000000);
    const auto composition = composing::handle::EngineHandle::instance().engine_at(1);
    EXPECT_TRUE(composition);
    return candidate_query::answer(request.composing().fetch_at_pos(), *composition,
                                   request.config_snapshot(), &cold);
  }

  lexicon::testing::TempDir dict_;
  lexicon::testing::TempDir data_;
};

TEST_F(KeptCandidates, AfterEveryWriteTheNextKeyListsWhatAColdStoreSetDoes) {
  for (const char key : std::string("tsiahpng")) {
    answer(kTl + "composing { append { char: \"" + std::string(1, key) + "\" } }");
  }
  const engine::Response saved =
      answer("user_data { save_custom_entry { roman: \"tsia̍h-pn̄g\" hanji: \"食崩\" } }");
  ASSERT_EQ(saved.error(), engine::ERROR_CODE_OK);
  drain();
  const std::string id = saved.user_data().custom_entry_saved().entry().id();
  // The custom writes change the list; usage of a custom word changes no order here, and the
  // store tests show its kept rows renewed.
  struct Write {
    std::string request;
    bool changes_list;
  };
  const Write writes[] = {
      {"user_data { import_custom_csv { csv: \"tsia̍h-pn̄g,食甜\\n\" } }", true},
      {"user_data { record_usage { display_text: \"食甜\" canonical_tl: \"tsia̍h-pn̄g\" } }", false},
      {"user_data { delete_custom_entry { id: \"" + id + "\" } }", true},
  };
  for (const Write& write : writes) {
    SCOPED_TRACE(write.request);
    const std::string before = listed(fetch());
    ASSERT_EQ(answer(write.request).error(), engine::ERROR_CODE_OK);
    drain();
    const std::string warm = listed(fetch());
    if (write.changes_list) {
      EXPECT_NE(warm, before);
    }
    EXPECT_EQ(warm, listed(cold_fetch()));
  }
}

constexpr const char* kOtherDirectory = "HOANA_OTHER_PROGRAM_DIR";
constexpr const char* kOtherStep = "HOANA_OTHER_PROGRAM_STEP";

// Run as a child by the test below: another program (the settings program, the other front end)
// saving custom words and learning in the same directory, step by step.
TEST(KeptCandidatesOtherProgram, WritesTheStores) {
  const char* directory = std::getenv(kOtherDirectory);
  if (directory == nullptr) GTEST_SKIP() << "run by the typing test";
  const int step = std::atoi(std::getenv(kOtherStep));
  static const char* const kHan[] = {"崩", "甜", "菜", "茶", "水", "物", "米", "肉"};
  const std::string han = kHan[step % 8];
  userdata::stores::UserDataStores stores =
      userdata::stores::UserDataStores::in_directory(directory);
  stores.open_blocking();
  using userdata::custom_dictionary::CustomDictionaryRow;
  ASSERT_TRUE(
      stores.custom_dictionary->upsert(CustomDictionaryRow::create("tsia̍h-pn̄g", "食" + han)));
  ASSERT_TRUE(stores.custom_dictionary->upsert(CustomDictionaryRow::create("tsiann", "晶" + han)));
  stores.learned_phrases->learn_phrase("飯" + han, "tsia̍h-pn̄g");
  if (step % 3 == 0) stores.learned_phrases->learn_phrase("正" + han, "tsiann");
  stores.frequency->record(step % 2 == 0 ? "正" : "晶", "tsiann");
  stores.association->record({{"食", "tsia̍h", "飯" + han, "pn̄g"}});
  ASSERT_TRUE(stores.drain(std::chrono::seconds(10)));
}

// Every key of a few sessions lists what fresh reads of the files list, while another program
// commits between keys and the sessions' own commits teach the stores.
TEST_F(KeptCandidates, EveryKeyListsWhatFreshReadsDoWhileAnotherProgramWrites) {
  int step = 0;
  for (const std::string keys : {"tsiahpng", "tsiann", "tsiahpngtsiann", "tsiahpng", "tsiann"}) {
    SCOPED_TRACE(keys);
    for (const char key : keys) {
      if (step % 2 == 0) {
        ASSERT_EQ(userdata::testing::run_child(
                      "KeptCandidatesOtherProgram.WritesTheStores",
                      {std::string(kOtherDirectory) + "=" + data_.path().string(),
                       std::string(kOtherStep) + "=" + std::to_string(step / 2)}),
                  0);
      }
      ++step;
      answer(kTl + "composing { append { char: \"" + std::string(1, key) + "\" } }");
      SCOPED_TRACE(step);
      EXPECT_EQ(listed(fetch()), listed(cold_fetch()));
    }
    // The first candidate committed until the text is gone: the session's own learning.
    for (int picks = 0; picks < 8; ++picks) {
      const engine::ComposingResponse shown = fetch();
      if (!shown.is_composing() || shown.continuous().candidates().empty()) break;
      const auto& first = shown.continuous().candidates(0);
      engine::Request request;
      request.set_generation(1);
      request.mutable_config_snapshot()->set_input_mode("tl");
      auto* commit = request.mutable_composing()->mutable_commit_continuous();
      commit->set_consumed_bytes(first.consumed_span_end());
      commit->set_syllable_count(first.syllable_count());
      commit->set_canonical_text(first.display_text());
      commit->set_association_tl(first.canonical_tl());
      if (first.has_hanji()) commit->set_hanji(first.hanji());
      commit->set_roman(first.roman());
      commit->set_script(engine::COMMIT_SCRIPT_CODE_LEAD);
      testing::answer_bytes(request.SerializeAsString());
    }
    drain();
  }
}

}  // namespace
}  // namespace hoana::dispatch
