/*
 * Pins the wording of lexicon errors and the order in which the four lexicon paths are checked.
 * Both tests walk a table of inputs and expected texts. The path test compares the text of the
 * refusal, so it also depends on the wording that the error test fixes.
 */
#include "engine/lexicon/error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "engine/lexicon/paths.h"

namespace {

using hoana::lexicon::error::LexiconError;
using hoana::lexicon::paths::LexiconPaths;
using hoana::mmap_host::MmapError;

TEST(LexiconError, DisplayTexts) {
  struct Case {
    LexiconError error;
    std::string text;
  };
  const std::vector<Case> cases = {
      {LexiconError::path_nul(std::string("/a\0b", 4)),
       "path `" + std::string("/a\0b", 4) + "` contains a NUL byte"},
      {LexiconError::not_absolute("dict/x.bin"), "path `dict/x.bin` is not absolute"},
      {LexiconError::mmap(MmapError(MmapError::Kind::Open, "/d/x.fst", ENOENT), "/d/x.fst"),
       "mmap `/d/x.fst`: open `/d/x.fst`: No such file or directory"},
      {LexiconError::mmap(MmapError(MmapError::Kind::Mmap, "/d", ENODEV), "/d"),
       "mmap `/d`: mmap `/d`: No such device"},
      {LexiconError::not_initialized(), "not initialized \u2014 call install before search"},
      {LexiconError::invalid_format("dictionary.bin: QXDB magic mismatch"),
       "invalid binary format: dictionary.bin: QXDB magic mismatch"},
      {LexiconError::internal("with_state: state lock poisoned"),
       "internal lexicon error: with_state: state lock poisoned"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.error.describe(), c.text);
  }
}

TEST(LexiconPaths, ValidatesInOrderAndReturnsTheFirstRefusal) {
  struct Case {
    std::string trie, bin, assoc, syllables;
    std::string error;  // empty: accepted
  };
  // The explicit length keeps all four bytes; without it the string would end at the NUL and be
  // the acceptable path /x.
  const std::string nul("/x\0y", 4);
  // Row 2, counted from 0, has a relative trie and a NUL in bin, and the trie must be the one
  // reported. An empty assoc is refused as not absolute, while empty syllables are accepted.
  const std::vector<Case> cases = {
      {"/d/dictionary.fst", "/d/dictionary.bin", "/d/association.bin", "/d/syllables.fst", ""},
      {"/d/dictionary.fst", "/d/dictionary.bin", "/d/association.bin", "", ""},
      {"d/dictionary.fst", nul, "", "", "path `d/dictionary.fst` is not absolute"},
      {nul, "relative", "", "", "path `" + nul + "` contains a NUL byte"},
      {"/a", "/b", "", "/s", "path `` is not absolute"},
      {"/a", "/b", "/c", "s", "path `s` is not absolute"},
      {"/a", "/b", "/c", nul, "path `" + nul + "` contains a NUL byte"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // Accepted rows have an empty error text, so the row number is what tells them apart in a
    // failure.
    SCOPED_TRACE(i);
    auto paths = LexiconPaths::validated(c.trie, c.bin, c.assoc, c.syllables, 7);
    if (c.error.empty()) {
      ASSERT_TRUE(paths.has_value()) << paths.error().describe();
      EXPECT_EQ(paths->trie, c.trie);
      EXPECT_EQ(paths->association_bin, c.assoc);
      EXPECT_EQ(paths->dictionary_version, 7u);
      // Empty syllables must come out as no inventory at all, not as an empty path.
      EXPECT_EQ(paths->syllable_inventory.has_value(), !c.syllables.empty());
    } else {
      ASSERT_FALSE(paths.has_value());
      EXPECT_EQ(paths.error().describe(), c.error);
    }
  }
}

}  // namespace
