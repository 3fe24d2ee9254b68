// What composing commits teach once the user data is open, read back from the stores.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <limits>

#include "engine/dispatch/tests/entry.h"
#include "engine/dispatch/user_data/stored_frequency.h"
#include "engine/userdata/frequency.h"
#include "engine/userdata/handle.h"

namespace hoana::dispatch {
namespace {

using testing::answer;

// Ends inside the request, right after the `composing` field name, so each caller appends the
// braces and the method.
const std::string kTl =
    "generation: 1 config_snapshot { input_mode: \"tl\" is_hanji_first: true } composing ";

// Commits one syllable in the form of a picked candidate, with `hanji` doubling as the canonical
// text and `roman` as the association reading. `consumed` counts bytes of the typed input, not of
// the hanji: 6 for "tsiah8", 4 for "png7".
std::string pick(int consumed, const char* hanji, const char* roman) {
  return kTl + "{ commit_continuous { consumed_bytes: " + std::to_string(consumed) +
         " syllable_count: 1 canonical_text: \"" + hanji + "\" association_tl: \"" + roman +
         "\" hanji: \"" + hanji + "\" roman: \"" + roman + "\" script: COMMIT_SCRIPT_CODE_LEAD } }";
}

// Flattens the records into one string of text/reading/count items, each followed by a space, in
// the order the service lists them. No records give an empty string.
std::string records(const char* kind) {
  const engine::Response response =
      answer(std::string("user_data { list_learning_records { kind: ") + kind + " limit: 10 } }");
  std::string out;
  for (const auto& record : response.user_data().learning_records().records()) {
    out += record.text() + "/" + record.tl() + "/" + std::to_string(record.count()) + " ";
  }
  return out;
}

TEST(Learning, CommitsBeforeTheStoresOpenTeachNothingAfterwardsTheyDo) {
  // Before the open: answered, nothing written anywhere.
  for (const char key : std::string("tsiah8")) {
    answer(kTl + "{ append { char: \"" + std::string(1, key) + "\" } }");
  }
  EXPECT_EQ(answer(pick(6, "食", "tsia̍h")).composing().commit().outcome(),
            engine::COMMIT_OUTCOME_FINALIZED);

  char dir_template[] = "/tmp/sowlan-learning.XXXXXX";
  ASSERT_NE(::mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  ASSERT_EQ(answer("user_data { open { directory: \"" + dir + "\" } }").error(),
            engine::ERROR_CODE_OK);
  ASSERT_TRUE(userdata::handle::UserDataHandle::instance().drain(std::chrono::seconds(10)));
  // The drain comes first so that any write held back from the earlier commit would have landed by
  // now. An empty list shows that the commit was dropped, not queued until the open.
  EXPECT_EQ(records("LEARNING_RECORD_KIND_FREQUENCY"), "");

  // Ten bytes are typed. The first pick consumes 6 and leaves "png7", so it is only nailed; the
  // second consumes the remaining 4 and finalizes the composition.
  for (const char key : std::string("tsiah8png7")) {
    answer(kTl + "{ append { char: \"" + std::string(1, key) + "\" } }");
  }
  EXPECT_EQ(answer(pick(6, "食", "tsia̍h")).composing().commit().outcome(),
            engine::COMMIT_OUTCOME_NAILED);
  EXPECT_EQ(answer(pick(4, "飯", "pn̄g")).composing().commit().outcome(),
            engine::COMMIT_OUTCOME_FINALIZED);
  // Learning is written in the background, so reading the records before the drain could miss it.
  ASSERT_TRUE(userdata::handle::UserDataHandle::instance().drain(std::chrono::seconds(10)));
  // The two commits can fall in different seconds of last_used, so their order is not fixed.
  EXPECT_THAT(
      records("LEARNING_RECORD_KIND_FREQUENCY"),
      ::testing::AnyOf(std::string("食/tsia̍h/1 飯/pn̄g/1 "), std::string("飯/pn̄g/1 食/tsia̍h/1 ")));
  // No dictionary is installed, so no compound joins the two readings.
  EXPECT_EQ(records("LEARNING_RECORD_KIND_LEARNED_PHRASE"), "食飯/tsia̍h pn̄g/1 ");
  std::filesystem::remove_all(dir);
}

TEST(Learning, StoredCountsEnterTheMapClamped) {
  struct Case {
    std::int64_t stored;
    std::int32_t expected;
  };
  // Stored counts are 64-bit and the map's are 32-bit: -5 is raised to 0, 7 passes unchanged, and
  // the largest 64-bit value is cut to 2147483647. The time of 1000 is carried over as it is.
  const Case cases[] = {{-5, 0}, {7, 7}, {std::numeric_limits<std::int64_t>::max(), 2147483647}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // A new map for each case, since all three use the same word and reading.
    ranking::score::FrequencyMap map;
    user_data::with_stores::frequency_entry(map, {"食", "tsia̍h", c.stored, 1000});
    EXPECT_EQ(map.get("食", "tsia̍h"), (ranking::score::FrequencyData{c.expected, 1000}));
  }
}

}  // namespace
}  // namespace hoana::dispatch
