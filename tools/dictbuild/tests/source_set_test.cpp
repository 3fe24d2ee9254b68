/*
 * Loads a complete fixture directory through load_sources and checks the row counts, the order of
 * the entries and the corpora built alongside them. A separate test runs read_examples alone to
 * show how a sentence is cut into words and neighbouring pairs, and the last one checks what a
 * missing file reports.
 */
#include "tools/dictbuild/source_set.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tools/dictbuild/example_source.h"
#include "tools/dictbuild/tests/fixture_util.h"

namespace hoana::dictbuild {
namespace {

TEST(SourceSet, LoadsEveryFileOfADataDirectory) {
  auto data = load_sources(testing::fixture_dir());
  ASSERT_TRUE(data) << data.error().describe();
  // Indexed by the numeric value of SourceFile, so the numbers must follow the order of that enum.
  const std::size_t rows[kSourceFileCount] = {19, 6, 4, 10, 4, 5, 5, 4};
  for (std::size_t i = 0; i < kSourceFileCount; ++i) {
    SCOPED_TRACE(to_string(static_cast<SourceFile>(i)));
    EXPECT_EQ(data->log.rows_read[i], rows[i]);
  }
  // Sources in a fixed order: kautian, then ihoana, then sitbut.
  ASSERT_FALSE(data->entries.empty());
  EXPECT_EQ(data->entries.front().source, SourceCode::kautian);
  EXPECT_EQ(data->entries.back().source, SourceCode::sitbut);
  // Entries of one file must stand together, with the files in enum order; order within a file is
  // not checked here.
  EXPECT_TRUE(std::ranges::is_sorted(
      data->entries, {}, [](const SourceEntry& e) { return static_cast<int>(e.file); }));
  EXPECT_EQ(data->corpus.token_count(), 18u);
  EXPECT_GT(data->examples.token_count(), 0u);
}

TEST(Examples, SplitIntoWordsTheWayTheReadingIs) {
  testing::Fixture csv("moe-twblg/examples.csv");
  LoadLog log;
  auto examples = read_examples(csv.text, log);
  ASSERT_TRUE(examples) << examples.error().describe();
  std::vector<std::string> words;
  for (const CorpusWord& w : examples->words()) {
    words.push_back(w.hanji + " " + w.reading + " " + std::to_string(w.count));
  }
  // Capitals and tone marks as written; punctuation is not a word.
  EXPECT_EQ(words, (std::vector<std::string>{"一 tsi̍t 3", "蕊 luí 1", "花 hue 1", "我 Guá 1",
                                             "人 lâng 2", "你 lí 1"}));
  // The sum of the counts above: 3 + 1 + 1 + 1 + 2 + 1 = 9.
  EXPECT_EQ(examples->token_count(), 9u);
  // The comma parts 人 from 你.
  for (const CorpusPair& p : examples->pairs()) {
    EXPECT_FALSE(examples->words()[p.first].hanji == "人" &&
                 examples->words()[p.second].hanji == "你");
  }
  // A Latin letter in the Han text, or fewer syllables than characters: skipped.
  EXPECT_EQ(testing::odd_rows(log, SourceFile::MoeExamples),
            (std::vector<std::string>{"4 example not aligned with its reading",
                                      "5 example not aligned with its reading"}));
  // The two skipped examples are still counted as rows read.
  EXPECT_EQ(log.rows(SourceFile::MoeExamples), 4u);
}

// The directory has no moe-twblg/entries.csv, so the load ends there and reports the full path.
TEST(SourceSet, MissingFileNamesItsPath) {
  auto dir = testing::fixture_dir() / "malformed";
  auto data = load_sources(dir);
  ASSERT_FALSE(data);
  EXPECT_EQ(data.error().kind, SourceErrorKind::Open);
  EXPECT_EQ(data.error().file, (dir / "moe-twblg/entries.csv").string());
  // Matches only part of the message, the start of the system's usual text for a missing file.
  EXPECT_NE(data.error().describe().find("No such file"), std::string::npos)
      << data.error().describe();
}

}  // namespace
}  // namespace hoana::dictbuild
