#include "tools/dictbuild/source_set.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tools/dictbuild/tests/fixture_util.h"

namespace hoana::dictbuild {
namespace {

TEST(SourceSet, LoadsEveryFileOfADataDirectory) {
  auto data = load_sources(testing::fixture_dir());
  ASSERT_TRUE(data) << data.error().describe();
  const std::size_t rows[kSourceFileCount] = {19, 6, 4, 10, 4, 5, 5};
  for (std::size_t i = 0; i < kSourceFileCount; ++i) {
    SCOPED_TRACE(to_string(static_cast<SourceFile>(i)));
    EXPECT_EQ(data->log.rows_read[i], rows[i]);
  }
  // Sources in a fixed order: kautian, then ihoana, then sitbut.
  ASSERT_FALSE(data->entries.empty());
  EXPECT_EQ(data->entries.front().source, SourceCode::kautian);
  EXPECT_EQ(data->entries.back().source, SourceCode::sitbut);
  EXPECT_TRUE(std::ranges::is_sorted(
      data->entries, {}, [](const SourceEntry& e) { return static_cast<int>(e.file); }));
  EXPECT_EQ(data->corpus.token_count(), 18u);
}

TEST(SourceSet, MissingFileNamesItsPath) {
  auto dir = testing::fixture_dir() / "malformed";
  auto data = load_sources(dir);
  ASSERT_FALSE(data);
  EXPECT_EQ(data.error().kind, SourceErrorKind::Open);
  EXPECT_EQ(data.error().file, (dir / "moe-twblg/entries.csv").string());
  EXPECT_NE(data.error().describe().find("No such file"), std::string::npos)
      << data.error().describe();
}

}  // namespace
}  // namespace hoana::dictbuild
