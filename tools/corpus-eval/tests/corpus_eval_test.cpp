// The evaluation on a small data directory: the held-out lines are measured with a set built
// without them.
#include "tools/corpus-eval/corpus_eval.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/lexicon/tests/test_files.h"
#include "tools/dictbuild/corpus.h"
#include "tools/dictbuild/dictionary_set.h"

namespace hoana::corpus_eval {
namespace {

namespace fs = std::filesystem;

// The counts expected below are taken from the text of each line as it is written, so the test
// needs no fixed number of held-out lines.
TEST(CorpusEval, MeasuresTheHeldOutLinesWithASetBuiltWithoutThem) {
  lexicon::testing::TempDir dir;
  const fs::path data = dir / "data";
  fs::copy(fs::path(SOWLAN_SOURCE_DIR) / "tools/dictbuild/tests/fixtures/dictsource", data,
           fs::copy_options::recursive);
  // Every line distinct; 大勝 only in the corpus, so only the dev supplement has it; 鑼鼓 only
  // in the held-out lines, which the measured set must not be built from.
  std::ofstream hanji(data / "icorpus/hanji.txt"), tailo(data / "icorpus/tailo.txt");
  std::size_t held_out = 0, gong = 0;
  for (int i = 0; i < 300; ++i) {
    const std::string line = "x" + std::to_string(i) + " 大勝";
    // A line's part follows from its text, so the question is put for the line with 鑼鼓 on it; the
    // phrase is written only where that longer text is held out.
    const bool with = dictbuild::is_held_out_line(line + " 鑼鼓");
    hanji << line << (with ? " 鑼鼓" : "") << "\n";
    tailo << "x" << i << " tua7-sing3" << (with ? " lo5-koo2" : "") << "\n";
    // Counts the lines held out as written. When with is true, the written line is the one just
    // tested; otherwise the bare line was written and its own text decides.
    held_out += with || dictbuild::is_held_out_line(line);
    gong += with;
  }
  // Both streams must be closed before evaluate reads the files, or lines still in their buffers
  // could be missing.
  hanji.close();
  tailo.close();
  // Guards the checks below, which would mean little if hardly any held-out line carried the
  // phrase.
  ASSERT_GT(gong, 5u);

  Options options;
  options.data_dir = data;
  // Zero does not switch the sentence run off: the checks on sentences below expect one for every
  // line counted in gong.
  options.sentences = 0;
  auto evaluation = evaluate(options);
  ASSERT_TRUE(evaluation) << evaluation.error();
  EXPECT_EQ(evaluation->held_out_lines, held_out);
  // Each held-out line has its x word and 大勝, and gong of them have 鑼鼓 too. With 30 held-out
  // lines, 12 of them with the phrase, that is 72 word tokens, 42 Han tokens and 30 known ones.
  EXPECT_EQ(evaluation->word_tokens, 2 * held_out + gong);
  EXPECT_EQ(evaluation->han_tokens, held_out + gong);  // "x7" is a word, but no Han one
  EXPECT_EQ(evaluation->known_tokens, held_out);       // 鑼鼓 is not
  ASSERT_EQ(evaluation->figures.size(), 4u);
  for (const Figures& f : evaluation->figures) {
    SCOPED_TRACE(f.lookup + " " + f.switches);
    EXPECT_EQ(f.toned.tokens, held_out + gong);
    // 大勝 must come first on every line when typed with tones, while 鑼鼓 still counts as a token and
    // can only miss. Without tones, a place among the first five is enough.
    EXPECT_EQ(f.toned.first, held_out);
    EXPECT_EQ(f.toneless.within_five, held_out);
  }
  // Only the held-out lines with 鑼鼓 have a run of two Han words.
  ASSERT_TRUE(evaluation->sentences);
  EXPECT_EQ(evaluation->sentences->toned.sentences, gong);
  EXPECT_EQ(evaluation->sentences->toneless.sentences, gong);
  // The run 大勝鑼鼓 has four characters.
  EXPECT_EQ(evaluation->sentences->toned.characters, 4 * gong);
  std::ostringstream out;
  print(*evaluation, options, out);
  // The run of spaces is part of the match, so a change of column widths in print has to be made
  // here as well.
  EXPECT_NE(out.str().find("continuous           all"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("toned     " + std::to_string(gong) + " sentences"), std::string::npos)
      << out.str();
}

// 大勝 鑼鼓 only on the lines of one part, often enough to become a phrase; 大勝 everywhere.
struct PartData {
  // Must stay declared before data, which is initialised from it: members are initialised in
  // declaration order.
  lexicon::testing::TempDir dir;
  fs::path data = dir / "data";
  std::size_t lines = 0;  // of the part
  std::size_t gong = 0;   // of those, with the phrase

  explicit PartData(dictbuild::CorpusPart part) {
    fs::copy(fs::path(SOWLAN_SOURCE_DIR) / "tools/dictbuild/tests/fixtures/dictsource", data,
             fs::copy_options::recursive);
    std::ofstream hanji(data / "icorpus/hanji.txt"), tailo(data / "icorpus/tailo.txt");
    for (int i = 0; i < 300; ++i) {
      const std::string line = "x" + std::to_string(i) + " 大勝";
      // Membership here also takes the line's index and the total of 300, which must match the
      // loop's bound.
      const bool with = dictbuild::in_part(line + " 鑼鼓", i, 300, part);
      hanji << line << (with ? " 鑼鼓" : "") << "\n";
      tailo << "x" << i << " tua7-sing3" << (with ? " lo5-koo2" : "") << "\n";
      // Counted on the line as written: with the phrase when with is true, bare otherwise.
      lines += with || dictbuild::in_part(line, i, 300, part);
      gong += with;
    }
  }
};

// One data directory is built twice. The whole corpus has to yield the phrase, which shows that it
// is frequent enough; its absence from the training build then comes from the lines left out.
TEST(CorpusEval, PhrasesComeOnlyFromTheLinesTheSetIsBuiltFrom) {
  const PartData held_out(dictbuild::CorpusPart::HeldOut);
  ASSERT_GT(held_out.gong, 5u);
  const auto has_phrase = [&](dictbuild::CorpusPart part) {
    dictbuild::BuildOptions build;
    build.corpus_part = part;
    auto set = dictbuild::build_dictionary_set(held_out.data, build);
    // A failed build makes the lambda return false, which the second check below would accept, so
    // the failure is recorded here.
    EXPECT_TRUE(set) << set.error().describe();
    return set && std::ranges::any_of(set->records, [](const dictbuild::BuildRecord& r) {
             return r.hanji == "大勝鑼鼓";
           });
  };
  EXPECT_TRUE(has_phrase(dictbuild::CorpusPart::Whole));
  EXPECT_FALSE(has_phrase(dictbuild::CorpusPart::Training));
}

TEST(CorpusEval, DevelopmentMeasuresATenthOfTheTrainingLines) {
  const PartData development(dictbuild::CorpusPart::Development);
  ASSERT_GT(development.gong, 5u);
  Options options;
  options.data_dir = development.data;
  options.sentences = 0;
  options.development = true;
  auto evaluation = evaluate(options);
  ASSERT_TRUE(evaluation) << evaluation.error();
  // With development set, held_out_lines holds the number of lines in the development part.
  EXPECT_EQ(evaluation->held_out_lines, development.lines);
  EXPECT_EQ(evaluation->han_tokens, development.lines + development.gong);
  EXPECT_EQ(evaluation->known_tokens, development.lines);  // 鑼鼓 is only in the part measured
  ASSERT_TRUE(evaluation->sentences);
  EXPECT_EQ(evaluation->sentences->toned.sentences, development.gong);
  std::ostringstream out;
  print(*evaluation, options, out);
  EXPECT_TRUE(out.str().starts_with("development tenth: ")) << out.str();
}

TEST(SentenceEval, RunsOfHanWordsAndTheirDistance) {
  const auto sentences = sentences_of_line("Obama 大勝 美國 ， 頭一位 烏人 總統 x",
                                           "Obama tua7-sing3 bi2-kok4 , "
                                           "thau5-tsit8-ui7 oo1-lang5 tsong2-thong2 x");
  // Obama, the comma and x are not Han words, so they bound two runs: 大勝 美國, and 頭一位 烏人 總統 with
  // its seven characters and seven syllables.
  ASSERT_EQ(sentences.size(), 2u);
  EXPECT_EQ(sentences[0].hanji, "大勝美國");
  EXPECT_EQ(sentences[0].syllables, (std::vector<std::string>{"tua7", "sing3", "bi2", "kok4"}));
  EXPECT_EQ(sentences[1].hanji, "頭一位烏人總統");
  EXPECT_TRUE(sentences_of_line("大勝 美國", "tua7-sing3").empty());  // the sides differ
  struct Case {
    const char* a;
    const char* b;
    std::uint64_t distance;
  };
  // Distances count characters, not bytes: dropping 飯 costs 1 although it takes three bytes in
  // UTF-8.
  const Case cases[] = {
      {"食飯", "食飯", 0}, {"食飯", "食", 1}, {"", "食飯", 2}, {"大勝美國", "大聖美國", 1}};
  for (const Case& c : cases) EXPECT_EQ(edit_distance(c.a, c.b), c.distance) << c.a << " " << c.b;
  SentenceTally tally;
  tally.add("大勝美國", "大聖美國");
  tally.add("食飯", "食飯");
  EXPECT_EQ(tally.exact, 1u);
  // One edit over the 4 + 2 characters of the two expected sentences.
  EXPECT_DOUBLE_EQ(tally.character_accuracy(), 1.0 - 1.0 / 6.0);
}

}  // namespace
TEST(CorpusEval, LearningTypesABlockTwiceAndAFreshOne) {
  const PartData development(dictbuild::CorpusPart::Development);
  // A block is at most a third of the sentences, so with seven or more of them the requested block
  // of 2 is not cut.
  ASSERT_GT(development.gong, 6u);
  Options options;
  options.data_dir = development.data;
  options.development = true;
  options.learning = 2;
  auto evaluation = evaluate(options);
  ASSERT_TRUE(evaluation) << evaluation.error();
  ASSERT_TRUE(evaluation->learning);
  const LearningFigures& learning = *evaluation->learning;
  EXPECT_EQ(learning.block, 2u);
  // Toned and toneless typing each start from empty user data, so the same expectations hold for
  // both.
  for (const LearningTallies* t : {&learning.toned, &learning.toneless}) {
    EXPECT_EQ(t->first.sentences, 2u);
    EXPECT_EQ(t->second.sentences, 2u);
    EXPECT_EQ(t->fresh.sentences, 2u);
    // What the first pass taught never makes the same block worse.
    EXPECT_GE(t->second.exact, t->first.exact);
  }
  std::ostringstream out;
  print(*evaluation, options, out);
  EXPECT_NE(out.str().find("toned     second pass"), std::string::npos) << out.str();
}

}  // namespace hoana::corpus_eval
