/*
 * Checks how the dictionary files are located in a directory, which paths may be sent as text, and
 * how a version text is folded into one number. The fixture gives each test an empty directory of
 * its own, so a test writes the files it wants before it calls locate. The path and version tests
 * touch no files.
 */
#include "desktop/core/engine/dictionary_artifacts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <limits>

#include "desktop/core/engine/dictionary_version.h"

namespace hoana::desktop_core::dictionary_artifacts {
namespace {

namespace fs = std::filesystem;

class DictionaryArtifactsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "artifacts-XXXXXX").string();
    // mkdtemp overwrites the X's in the string itself, so the directory's real name can be read
    // only after the call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  void write(const char* name, std::string_view bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // locate looks at it.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  fs::path dir_;
};

TEST_F(DictionaryArtifactsTest, AllFourFilesAreLocatedInOrder) {
  for (const char* name :
       {"dictionary.fst", "dictionary.bin", "association.bin", "syllables.fst"}) {
    write(name, "x");
  }
  const auto artifacts = DictionaryArtifacts::locate(dir_);
  ASSERT_TRUE(artifacts);
  EXPECT_EQ(artifacts->trie_path, dir_ / "dictionary.fst");
  EXPECT_EQ(artifacts->dictionary_bin_path, dir_ / "dictionary.bin");
  EXPECT_EQ(artifacts->association_bin_path, dir_ / "association.bin");
  EXPECT_EQ(artifacts->syllable_inventory_path, dir_ / "syllables.fst");
}

TEST_F(DictionaryArtifactsTest, EmptyFileIsReported) {
  write("dictionary.fst", "x");
  write("dictionary.bin", "x");
  write("association.bin", "");
  write("syllables.fst", "x");
  const auto artifacts = DictionaryArtifacts::locate(dir_);
  ASSERT_FALSE(artifacts);
  EXPECT_EQ(artifacts.error().describe(),
            "dictionary artefact missing or empty: " + (dir_ / "association.bin").string());
}

TEST_F(DictionaryArtifactsTest, DirectoryInPlaceOfAFileFailsFirst) {
  // The other three files are absent too, so the path in the error shows which one was looked at
  // first.
  fs::create_directory(dir_ / "dictionary.fst");
  const auto artifacts = DictionaryArtifacts::locate(dir_);
  ASSERT_FALSE(artifacts);
  EXPECT_EQ(artifacts.error().path, dir_ / "dictionary.fst");
}

TEST_F(DictionaryArtifactsTest, LinksAreFollowed) {
  for (const char* name : {"dictionary.bin", "association.bin", "syllables.fst", "real.fst"}) {
    write(name, "x");
  }
  fs::create_symlink(dir_ / "real.fst", dir_ / "dictionary.fst");
  EXPECT_TRUE(DictionaryArtifacts::locate(dir_));
  // The link itself stays but now points nowhere, which counts as a missing file.
  fs::remove(dir_ / "real.fst");
  EXPECT_FALSE(DictionaryArtifacts::locate(dir_));
}

TEST(DictionaryArtifacts, WireRefusesNonUtf8Paths) {
  EXPECT_EQ(DictionaryArtifacts::wire("/usr/share/台/dictionary.fst"),
            std::optional<std::string>("/usr/share/台/dictionary.fst"));
  // C0 AF is an overlong form that UTF-8 forbids, so there is no text to send.
  EXPECT_EQ(DictionaryArtifacts::wire("/usr/\xc0\xaf/dictionary.fst"), std::nullopt);
}

// Evaluated while compiling, so changing the program version without this number stops the build.
static_assert(dictionary_version(kProgramVersion) == 30800);

TEST(DictionaryArtifacts, DictionaryVersionNumbers) {
  struct Case {
    const char* text;
    std::uint32_t expected;
  };
  constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
  // The number is major * 10000 + minor * 100 + patch: 3.150.0 gives 30000 + 15000 = 45000. A part
  // that is missing, not a number or too large for 32 bits counts as 0, and a fourth part is
  // ignored. A sum past the maximum stays there: 429496.99.99 would be 4294969999.
  const Case cases[] = {
      {"3.8.0", 30800},
      {"3", 30000},
      {"3.x.5", 30005},
      {"+3.+8", 30800},
      {"150.0.0", 1500000},
      {"3.8.0.7", 30800},
      {"", 0},
      {"3.-1.2", 30002},
      {"99999999999.1.1", 101},
      {"3.150.0", 45000},
      {"429496.99.99", kMax},
      {"4294967295.4294967295.1", kMax},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(dictionary_version(c.text), c.expected);
  }
  // Minor and patch have two decimal digits each; 3.100.0 would give 40000, the same number as
  // 4.0.0.
  EXPECT_TRUE(version_fits("3.99.99"));
  EXPECT_FALSE(version_fits("3.100.0"));
  EXPECT_FALSE(version_fits("3.0.100"));
}

}  // namespace
}  // namespace hoana::desktop_core::dictionary_artifacts
