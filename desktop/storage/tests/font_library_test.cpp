/*
 * Tests the font library on real files: listing, importing under a free name, removing, and the
 * errors of each. The fixture points APPDATA into a temporary tree before it asks for the library,
 * and restores it afterwards. Tests of refusals also compare the library's listing or files with
 * what was there before, since a failed call must leave nothing behind.
 */
#include "desktop/storage/font_library.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace hoana::desktop_storage::font_library {
namespace {

namespace fs = std::filesystem;

// A temporary APPDATA, with the library made under it and a folder of sources beside it.
class FontLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "fonts-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // `mkdtemp` has replaced the X characters in place, so the string now names the directory it
    // made.
    root_ = pattern;
    const char* old = std::getenv("APPDATA");
    if (old != nullptr) saved_app_data_ = old;
    ::setenv("APPDATA", (root_ / "appdata").c_str(), 1);
    // Has to follow the change of APPDATA, or the tests would work in the user's own library.
    auto library = fonts_directory();
    ASSERT_TRUE(library) << library.error().describe();
    library_ = *library;
    sources_ = root_ / "sources";
    fs::create_directories(sources_);
  }
  void TearDown() override {
    if (saved_app_data_) {
      ::setenv("APPDATA", saved_app_data_->c_str(), 1);
    } else {
      ::unsetenv("APPDATA");
    }
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed clean-up cannot end the test
    // run.
    fs::remove_all(root_, ignored);
  }

  static void write(const fs::path& path, std::string_view bytes) {
    // The stream is a temporary, so the file is flushed and closed before the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path source(std::string_view name, std::string_view bytes = "font bytes") const {
    const fs::path path = sources_ / name;
    write(path, bytes);
    return path;
  }

  fs::path root_;
  fs::path library_;
  fs::path sources_;
  std::optional<std::string> saved_app_data_;
};

TEST_F(FontLibrary, LivesUnderAppData) {
  EXPECT_EQ(library_, root_ / "appdata" / "Sowlan" / "Fonts");
  EXPECT_TRUE(fs::is_directory(library_));
  ::unsetenv("APPDATA");
  // The variable is gone for this call; `TearDown` sets or unsets it according to the saved value.
  const auto missing = fonts_directory();
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().describe(),
            "APPDATA is not set; no per-user directory to keep learning data in");
}

TEST_F(FontLibrary, ListsStoredFontsOnly) {
  // Upper and mixed case extensions count as fonts. ".ttf" is a name without an extension to
  // `std::filesystem` and must be left out, like "notes.txt" and "plain".
  for (const char* name : {"b.ttf", "A.OTF", "c.TtC", "notes.txt", "plain", ".ttf"}) {
    write(library_ / name, "x");
  }
  fs::create_directory(library_ / "folder.ttf");
  // The target is itself a listed font, so the link can be missing from the result only for being
  // a link.
  fs::create_symlink(library_ / "b.ttf", library_ / "link.ttf");
  // Directory iteration has no fixed order, so comparing vectors also requires the names to come
  // back sorted.
  EXPECT_EQ(stored_file_names(library_), (std::vector<std::string>{"A.OTF", "b.ttf", "c.TtC"}));
  // A directory that does not exist gives an empty list instead of an error.
  EXPECT_TRUE(stored_file_names(root_ / "nowhere").empty());
}

TEST_F(FontLibrary, CopiesUnderTheNextFreeName) {
  write(library_ / "Noto.ttf", "old");
  write(library_ / "Noto-2.ttf", "old");
  const fs::path from = source("Noto.TTF", "new font");
  const auto stored = copy_in(library_, from);
  ASSERT_TRUE(stored) << stored.error().describe();
  // The plain name and "-2" are taken, so the count goes on to 3. The extension is stored in lower
  // case although the source has "TTF".
  EXPECT_EQ(*stored, "Noto-3.ttf");
  EXPECT_EQ(read(library_ / "Noto-3.ttf"), "new font");
  EXPECT_EQ(read(from), "new font");
  EXPECT_EQ(read(library_ / "Noto.ttf"), "old");

  // The stem "con:" turns into "con-", is trimmed to "con", and as a device name gives way to
  // "typeface".
  const auto odd = copy_in(library_, source("con:.otf"));
  ASSERT_TRUE(odd);
  EXPECT_EQ(*odd, "typeface.otf");
}

TEST_F(FontLibrary, ExactlyTheSizeLimitIsTaken) {
  const fs::path from = sources_ / "Big.ttf";
  write(from, "");
  // Growing an empty file fills it with zeros, which saves writing the bytes out. The import still
  // succeeds, so the contents are not examined for being a font.
  fs::resize_file(from, kSizeLimit);
  const auto stored = copy_in(library_, from);
  ASSERT_TRUE(stored) << stored.error().describe();
  EXPECT_EQ(fs::file_size(library_ / *stored), kSizeLimit);
}

TEST_F(FontLibrary, RefusedImportsLeaveTheLibraryAsItWas) {
  write(library_ / "Kept.ttf", "kept");
  const fs::path font = source("Valid.ttf");
  // Points at a font that could be imported, so the refusal is due to the link itself.
  fs::create_symlink(font, sources_ / "Link.ttf");
  fs::create_directory(sources_ / "Folder.ttf");
  ASSERT_EQ(::mkfifo((sources_ / "Pipe.ttf").c_str(), 0600), 0);
  const fs::path huge = sources_ / "Huge.ttf";
  write(huge, "");
  fs::resize_file(huge, 70u * 1048576);

  struct Case {
    fs::path source;
    ImportError::Kind kind;
    std::string text;
  };
  // Calls to `source` in the table create their files while it is built. "Plain" has no extension,
  // hence the expected text that starts with a space.
  const Case cases[] = {
      {sources_ / "Link.ttf", ImportError::Kind::NotRegularFile, "not a regular file"},
      {sources_ / "Folder.ttf", ImportError::Kind::NotRegularFile, "not a regular file"},
      // Opened without waiting for a writer.
      {sources_ / "Pipe.ttf", ImportError::Kind::NotRegularFile, "not a regular file"},
      {huge, ImportError::Kind::TooLarge, "the file is 70, over the 64 limit"},
      {source("Web.woff"), ImportError::Kind::NotAFont, "woff is not a font file"},
      {source("Plain"), ImportError::Kind::NotAFont, " is not a font file"},
      {sources_ / "Missing.ttf", ImportError::Kind::Read,
       "could not read the file: No such file or directory"},
  };
  // Holds "Kept.ttf" alone; the comparison after each case would show a partial copy or a lost
  // file.
  const auto before = stored_file_names(library_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.string());
    const auto result = copy_in(library_, c.source);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), c.kind);
    EXPECT_EQ(result.error().describe(), c.text);
    EXPECT_EQ(stored_file_names(library_), before);
  }
  // The error keeps the exact size of 73400320 bytes, while its text shows 70, the size divided by
  // 1048576.
  EXPECT_EQ(copy_in(library_, huge).error().size(), 70u * 1048576);
}

// Size is known before the file is opened: a file too large says so even where opening fails.
TEST_F(FontLibrary, TooLargeWinsOverAnOpenThatFails) {
  const fs::path huge = sources_ / "Huge.ttf";
  write(huge, "");
  fs::resize_file(huge, 70u * 1048576);
  const fs::path small_font = source("Small.ttf");
  // No descriptor is left to open with: every number below the lowest free one is taken.
  const int lowest_free = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  // `open` gives the lowest free number. If that is 7, a limit of 7 allows the numbers 0 to 6,
  // which are all in use.
  ASSERT_GE(lowest_free, 0);
  ::close(lowest_free);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit exhausted = saved;
  exhausted.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &exhausted), 0);
  // Both imports run before the first assertion, because a failed ASSERT returns at once and would
  // leave the process without descriptors.
  const auto too_large = copy_in(library_, huge);
  const auto small = copy_in(library_, small_font);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  ASSERT_FALSE(too_large);
  EXPECT_EQ(too_large.error().kind(), ImportError::Kind::TooLarge);
  // The small font proves that opening really fails under this limit; without it the first result
  // would show nothing about the order of the checks.
  ASSERT_FALSE(small);
  EXPECT_EQ(small.error().kind(), ImportError::Kind::Read);
  EXPECT_TRUE(stored_file_names(library_).empty());
}

TEST_F(FontLibrary, AllNinetyNineNamesTaken) {
  write(library_ / "Full.ttf", "x");
  // There is no "-1": the plain name and the suffixes 2 to 99 make up the 99 names.
  for (int n = 2; n <= 99; ++n) write(library_ / ("Full-" + std::to_string(n) + ".ttf"), "x");
  const auto before = stored_file_names(library_);
  ASSERT_EQ(before.size(), 99u);
  const auto result = copy_in(library_, source("Full.ttf"));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), ImportError::Kind::Copy);
  EXPECT_EQ(result.error().describe(),
            "could not copy the file into the library: every name this typeface could be stored "
            "under is taken");
  // No system call needs to have failed for this; the error still carries `file_exists` as its
  // source.
  EXPECT_EQ(result.error().source(), std::make_error_code(std::errc::file_exists));
  EXPECT_EQ(stored_file_names(library_), before);
}

TEST_F(FontLibrary, RemovesOnlyFilesDirectlyInside) {
  write(library_ / "Gone.ttf", "x");
  write(root_ / "appdata" / "Sowlan" / "Gone.ttf", "outside");
  // The last component alone is used, so the call succeeds on the library's own "Gone.ttf" and
  // leaves the one in the parent directory.
  ASSERT_TRUE(remove_stored(library_, "../Gone.ttf"));
  EXPECT_FALSE(fs::exists(library_ / "Gone.ttf"));
  EXPECT_TRUE(fs::exists(root_ / "appdata" / "Sowlan" / "Gone.ttf"));

  // Names without a last component would name the library itself or its parent.
  for (const char* name : {"", ".", "..", "/", "a/..", "Fonts/."}) {
    SCOPED_TRACE(name);
    const auto refused = remove_stored(library_, name);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), std::make_error_code(std::errc::invalid_argument));
    EXPECT_TRUE(fs::is_directory(library_));
  }
  fs::create_directory(library_ / "Inner.ttf");
  // The directory is empty, and `std::filesystem::remove` would delete such a one, so the refusal
  // has to come from a check of the file's type.
  EXPECT_FALSE(remove_stored(library_, "Inner.ttf"));
  EXPECT_TRUE(fs::is_directory(library_ / "Inner.ttf"));
  EXPECT_EQ(remove_stored(library_, "Never.ttf").error(),
            std::make_error_code(std::errc::no_such_file_or_directory));
}

TEST_F(FontLibrary, DiscardingRemovesAndGivesTheErrorBack) {
  write(library_ / "Half.ttf", "x");
  // 1 << 27 is 134217728 bytes, which the text gives as 128.
  const ImportError error = discarding(library_, "Half.ttf", ImportError::too_large(1 << 27));
  EXPECT_EQ(error.describe(), "the file is 128, over the 64 limit");
  EXPECT_FALSE(fs::exists(library_ / "Half.ttf"));
  // An empty name cannot be removed, yet the caller gets the error it passed in and not one about
  // the removal.
  EXPECT_EQ(discarding(library_, "", ImportError::not_regular_file()).kind(),
            ImportError::Kind::NotRegularFile);
}

TEST(FontLibraryErrors, TextsAndSources) {
  const auto io = IoError::of(std::make_error_code(std::errc::permission_denied));
  EXPECT_EQ(ImportError::read(io).source(), io.code);
  EXPECT_EQ(ImportError::copy(io).describe(),
            "could not copy the file into the library: Permission denied");
  // A wrong extension has no system error behind it, so there is no source to give.
  EXPECT_EQ(ImportError::not_a_font("ttf2").source(), std::nullopt);
  const auto created = ImportError::directory(directory::DirectoryError::create("/x", io.code));
  // The directory error's text is passed on without a prefix, and its system error becomes the
  // source of the import error.
  EXPECT_EQ(created.describe(), "could not create /x: Permission denied");
  EXPECT_EQ(created.source(), io.code);
  EXPECT_EQ(ImportError::directory(directory::DirectoryError::missing_app_data()).source(),
            std::nullopt);
}

}  // namespace
}  // namespace hoana::desktop_storage::font_library
