/*
 * Tests the creation of directories, the lookup of the per-user directory through APPDATA, and the
 * error texts for paths that are not valid UTF-8. APPDATA belongs to the whole process, so a guard
 * object sets it and puts the old state back.
 */
#include "desktop/storage/directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "desktop/storage/settings_file_error.h"
#include "desktop/storage/tests/settings_files.h"

namespace hoana::desktop_storage::directory {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

TEST(Directory, CreatedMakesParentsAndAcceptsAnExistingDirectory) {
  TempDir dir;
  const fs::path deep = dir / "a" / "b" / "c";
  EXPECT_EQ(created(deep).value(), deep);
  EXPECT_TRUE(fs::is_directory(deep));
  // The parents made on the way must be open to the owner alone, just like the last directory.
  for (const fs::path& made : {dir / "a", dir / "a" / "b", deep}) {
    EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all) << made;
  }
  EXPECT_EQ(created(deep).value(), deep);

  testing::write_file(dir / "file", "x");
  // The parent is a regular file, so the system answers "not a directory"; the error still names
  // the full path asked for.
  const auto refused = created(dir / "file" / "sub");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind(), DirectoryError::Kind::Create);
  EXPECT_EQ(refused.error().describe(),
            "could not create " + (dir / "file" / "sub").string() + ": " +
                std::make_error_code(std::errc::not_a_directory).message());
}

// Sets APPDATA for the test's lifetime and restores it afterwards.
class AppData {
 public:
  explicit AppData(const char* value) {
    // Copied into a string, because changing the environment can invalidate the pointer `getenv`
    // returned.
    if (const char* old = std::getenv("APPDATA")) old_ = old;
    if (value) {
      ::setenv("APPDATA", value, 1);
    } else {
      ::unsetenv("APPDATA");
    }
  }
  ~AppData() {
    if (old_) {
      ::setenv("APPDATA", old_->c_str(), 1);
    } else {
      ::unsetenv("APPDATA");
    }
  }

 private:
  // None means the variable was not set before, and the destructor then unsets it rather than
  // leaving it empty.
  std::optional<std::string> old_;
};

TEST(Directory, UserDataDirectoryNeedsAppData) {
  // An empty APPDATA has to count as a missing one. The cast gives both list elements the same
  // type, without which the loop would not compile.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    AppData app_data(value);
    const auto missing = user_data_directory();
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind(), DirectoryError::Kind::MissingAppData);
    EXPECT_EQ(missing.error().describe(),
              "APPDATA is not set; no per-user directory to keep learning data in");
  }
  TempDir dir;
  // Declared after `dir`, so the variable is restored before the directory it points to goes away.
  AppData app_data(dir.path().c_str());
  EXPECT_EQ(user_data_directory().value(), dir / "Sowlan");
  EXPECT_TRUE(fs::is_directory(dir / "Sowlan"));
}

TEST(Directory, ErrorTextsShowPathsAsText) {
  using settings_file::SettingsFileError;
  // The byte 0xFF cannot occur in UTF-8. The texts show it as U+FFFD (EF BF BD), while `path()`
  // must give the original bytes back.
  const fs::path odd = "/cfg/bad\xff/settings.json";
  const SettingsFileError read =
      SettingsFileError::read(odd, std::make_error_code(std::errc::permission_denied));
  EXPECT_EQ(read.describe(), "could not read /cfg/bad\xEF\xBF\xBD/settings.json: " +
                                 std::make_error_code(std::errc::permission_denied).message());
  EXPECT_EQ(read.path(), odd);
  EXPECT_EQ(read.debug(), "Read { path: \"/cfg/bad\xEF\xBF\xBD/settings.json\", source: \"" +
                              std::make_error_code(std::errc::permission_denied).message() +
                              "\" }");
}

}  // namespace
}  // namespace hoana::desktop_storage::directory
