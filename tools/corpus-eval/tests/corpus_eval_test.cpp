// The evaluation on a small data directory: the held-out lines are measured with a set built
// without them.
#include "tools/corpus-eval/corpus_eval.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/lexicon/tests/test_files.h"
#include "tools/dictbuild/corpus.h"

namespace hoana::corpus_eval {
namespace {

namespace fs = std::filesystem;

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
    const bool with = dictbuild::is_held_out_line(line + " 鑼鼓");
    hanji << line << (with ? " 鑼鼓" : "") << "\n";
    tailo << "x" << i << " tua7-sing3" << (with ? " lo5-koo2" : "") << "\n";
    held_out += with || dictbuild::is_held_out_line(line);
    gong += with;
  }
  hanji.close();
  tailo.close();
  ASSERT_GT(gong, 5u);

  const Options options{data, 10};
  auto evaluation = evaluate(options);
  ASSERT_TRUE(evaluation) << evaluation.error();
  EXPECT_EQ(evaluation->held_out_lines, held_out);
  EXPECT_EQ(evaluation->word_tokens, 2 * held_out + gong);
  EXPECT_EQ(evaluation->han_tokens, held_out + gong);  // "x7" is a word, but no Han one
  EXPECT_EQ(evaluation->known_tokens, held_out);       // 鑼鼓 is not
  ASSERT_EQ(evaluation->figures.size(), 4u);
  for (const Figures& f : evaluation->figures) {
    SCOPED_TRACE(f.lookup + " " + f.switches);
    EXPECT_EQ(f.toned.tokens, held_out + gong);
    EXPECT_EQ(f.toned.first, held_out);
    EXPECT_EQ(f.toneless.within_five, held_out);
  }
  std::ostringstream out;
  print(*evaluation, options, out);
  EXPECT_NE(out.str().find("continuous           all"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace hoana::corpus_eval
