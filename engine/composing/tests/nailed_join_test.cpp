/*
 * Checks how nailed segments are put together, both as the text shown and as a phrase to learn.
 * The segments are built by hand, while the compounds that decide between a hyphen and a space
 * come from the fixture dictionary, which is installed once before the first test. One test
 * installs it again from another thread while a read is open, to show that joining inside a read
 * does not deadlock.
 */
#include "engine/composing/nailed_join.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "engine/composing/commits.h"
#include "engine/composing/lexicon_read.h"
#include "engine/composing/tests/fixture_dictionary.h"
#include "protos/common.pb.h"

namespace hoana::composing::api {
namespace {

// A picked segment whose reading is its shown text and whose canonical text is its Hanji. The
// default typed text has no leading hyphen, so a row must pass its own to test typed hyphens.
NailedSegment word(std::string text, std::string hanji, std::uint8_t syllables = 1,
                   std::string typed = "x") {
  NailedSegment segment;
  segment.text = text;
  segment.canonical = hanji;
  segment.hanji = hanji;
  segment.association_tl = text;
  segment.typed = typed;
  segment.picked = true;
  segment.syllable_count = syllables;
  return segment;
}

class NailedJoin : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::install_fixture_dictionary(); }
};

// The joiner replaces the hyphen inside a compound, not the space between words: with an empty
// one, 食 飯 阿 gives "tsia̍hpn̄g a". The rows about hyphens give 飯 two syllables, which keeps it out
// of compound joining, so the boundary shown comes from the hyphens themselves.
TEST_F(NailedJoin, SingleSyllableWordsOfOneCompoundJoinWithHyphens) {
  struct Case {
    const char* name;
    std::vector<NailedSegment> nailed;
    std::optional<std::string> joiner;
    std::string joined;
  };
  const std::vector<Case> cases = {
      {"two", {word("tsia̍h", "食"), word("pn̄g", "飯")}, std::nullopt, "tsia̍h-pn̄g"},
      {"four",
       {word("it", "一"), word("sim", "心"), word("it", "一"), word("ì", "意")},
       std::nullopt,
       "it-sim-it-ì"},
      {"only the first two",
       {word("tsia̍h", "食"), word("pn̄g", "飯"), word("it", "一"), word("sim", "心")},
       std::nullopt,
       "tsia̍h-pn̄g it sim"},
      {"no compound", {word("pn̄g", "飯"), word("tsia̍h", "食")}, std::nullopt, "pn̄g tsia̍h"},
      {"a two-syllable word stays alone",
       {word("tsia̍h-pn̄g", "食飯", 2), word("pn̄g", "飯")},
       std::nullopt,
       "tsia̍h-pn̄g pn̄g"},
      {"empty joiner", {word("tsia̍h", "食"), word("pn̄g", "飯"), word("a", "阿")}, "", "tsia̍hpn̄g a"},
      {"typed hyphen is the boundary",
       {word("a", "阿"), word("pn̄g", "飯", 2, "-png7")},
       std::nullopt,
       "a-pn̄g"},
      {"typed hyphens with a joiner",
       {word("a", "阿"), word("pn̄g", "飯", 2, "--png7")},
       " ",
       "a ·pn̄g"},
      {"after a hyphen nothing is put between",
       {word("a-", "阿"), word("pn̄g", "飯", 2)},
       std::nullopt,
       "a-pn̄g"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nailed_join(c.nailed, c.nailed.size(), false, true, c.joiner), c.joined);
  }
  const std::vector<NailedSegment> two = {word("tsia̍h", "食"), word("pn̄g", "飯")};
  // With the fourth argument false nothing is put between the words, not even the compound's
  // hyphen. The second argument limits how many segments are joined.
  EXPECT_EQ(nailed_join(two, 2, false, false, std::nullopt), "tsia̍hpn̄g");
  EXPECT_EQ(nailed_join(two, 1, false, true, std::nullopt), "tsia̍h");
}

// The number returned is the byte offset where the tail starts, space included: "tsia̍h" is 7
// bytes because its combining mark takes two, so the tail begins at 8. A tail that opens with a
// hyphen gets no space, nor does one after Hanji.
TEST_F(NailedJoin, ThePrefixIsSpacedFromTheTailWhenRomanisationShows) {
  const std::vector<NailedSegment> nailed = {word("tsia̍h", "食")};
  engine::AppConfig roman;
  EXPECT_EQ(join_nailed_prefix_and_tail(nailed, "pn̄g", roman),
            (std::pair<std::string, std::size_t>("tsia̍h pn̄g", 8)));
  EXPECT_EQ(join_nailed_prefix_and_tail(nailed, "-png", roman).first, "tsia̍h-png");
  engine::AppConfig hanji_first;
  hanji_first.set_is_hanji_first(true);
  std::vector<NailedSegment> shown_hanji = {word("食", "食"), word("飯", "飯")};
  EXPECT_EQ(join_nailed_prefix_and_tail(shown_hanji, "png", hanji_first).first, "食飯png");
}

TEST_F(NailedJoin, ANestedReadNeverWaitsBehindAnInstall) {
  const std::vector<NailedSegment> nailed = {word("tsia̍h", "食"), word("pn̄g", "飯")};
  // Declared outside the callback because a future from std::async blocks in its destructor;
  // inside, it would wait for the install while the read that holds the install up is still open.
  std::future<void> install;
  std::string joined;
  lexicon_read::with_lexicon([&](const lexicon::handle::EngineState&) {
    // The install waits for this read to end; the lexicon's lock then makes every new reader
    // wait behind it.
    install = std::async(std::launch::async, [] { testing::install_fixture_dictionary(); });
    // Gives the install time to reach the lock, so that the join below runs with a writer already
    // waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    joined = nailed_join(nailed, nailed.size(), false, true, std::nullopt);
    return true;
  });
  install.wait();
  EXPECT_EQ(joined, "tsia̍h-pn̄g");
}

// Each none follows from one change to a pair that is otherwise learned: a single word, a word not
// picked, or a word without a reading.
TEST_F(NailedJoin, LearnedPhrasesJoinTheReadingsOfPickedWords) {
  std::vector<NailedSegment> nailed = {word("tsia̍h", "食"), word("pn̄g", "飯")};
  nailed[0].association_tl = "tsia̍h";
  nailed[1].association_tl = "pn̄g";
  EXPECT_EQ(transition::learned_phrase(nailed), (LearnedPhrase{"食飯", "tsia̍h-pn̄g"}));
  EXPECT_EQ(transition::learned_phrase({nailed.begin(), 1}), std::nullopt);
  nailed[1].picked = false;
  EXPECT_EQ(transition::learned_phrase(nailed), std::nullopt);
  nailed[1].picked = true;
  nailed[1].association_tl.clear();
  EXPECT_EQ(transition::learned_phrase(nailed), std::nullopt);
  // Seven one-syllable words are too many and six are still learned. They form no compound, so
  // their readings are joined with spaces.
  std::vector<NailedSegment> seven;
  for (int i = 0; i < 7; ++i) seven.push_back(word("a", "阿", 1));
  EXPECT_EQ(transition::learned_phrase(seven), std::nullopt);
  seven.pop_back();
  EXPECT_EQ(transition::learned_phrase(seven), (LearnedPhrase{"阿阿阿阿阿阿", "a a a a a a"}));
}

}  // namespace
}  // namespace hoana::composing::api
