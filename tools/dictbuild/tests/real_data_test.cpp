// The shipped sources under data/ load without error and hold what they should.
#include <gtest/gtest.h>

#include <array>

#include "tools/dictbuild/source_set.h"

namespace hoana::dictbuild {
namespace {

TEST(RealData, LoadsTheShippedSources) {
  auto data = load_sources(std::filesystem::path(SOWLAN_SOURCE_DIR) / "data");
  ASSERT_TRUE(data) << data.error().describe();

  struct Rows {
    SourceFile file;
    std::size_t rows;
  };
  const Rows expected[] = {
      {SourceFile::MoeEntries, 27235},      {SourceFile::MoeAlternativeReadings, 1502},
      {SourceFile::MoeAccentReadings, 416}, {SourceFile::Itaigi, 19775},
      {SourceFile::Plants, 1722},           {SourceFile::CorpusHanji, 57699},
      {SourceFile::CorpusTailo, 57699},     {SourceFile::MoeExamples, 16054},
  };
  for (const Rows& r : expected) {
    SCOPED_TRACE(to_string(r.file));
    EXPECT_EQ(data->log.rows(r.file), r.rows);
  }

  // Every source and every subcollection bit is populated.
  std::array<std::size_t, subcollection::kCount> per_subcollection{};
  std::size_t kautian = 0, ihoana = 0, sitbut = 0;
  for (const SourceEntry& e : data->entries) {
    ASSERT_FALSE(e.reading.empty());
    kautian += e.source == SourceCode::kautian;
    ihoana += e.source == SourceCode::ihoana;
    sitbut += e.source == SourceCode::sitbut;
    for (std::size_t bit = 0; bit < subcollection::kCount; ++bit) {
      per_subcollection[bit] += (e.subcollections >> bit) & 1u;
    }
  }
  EXPECT_GT(kautian, 27235u - 2641u);  // every entry with a reading, several readings split
  EXPECT_GT(ihoana, 19775u - 100u);
  EXPECT_GT(sitbut, 1722u);
  for (std::size_t bit = 0; bit < subcollection::kCount; ++bit) {
    SCOPED_TRACE(subcollection::name(bit));
    EXPECT_GT(per_subcollection[bit], 0u);
  }
  EXPECT_GT(data->corpus.words().size(), 50000u);
  EXPECT_GT(data->corpus.pairs().size(), 100000u);
  // Most examples align with their readings; 我 is everyday speech, rare in the news.
  std::size_t unaligned = 0;
  for (const OddRow& row : data->log.odd_rows) unaligned += row.kind == OddKind::UnalignedExample;
  EXPECT_LT(unaligned, 100u);
  EXPECT_GT(data->examples.token_count(), 70000u);
}

}  // namespace
}  // namespace hoana::dictbuild
