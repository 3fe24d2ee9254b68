/*
 * Runs replace_with() on real files in temporary folders and checks that the target ends with the
 * whole new text, or keeps the old one on failure, with no temporary left beside it. Most tests
 * pass in a ScriptedFiles, which forwards to the real calls but can fix the temporary names, make
 * a write or flush fail, and log the order of the steps. The last tests cover a relative path with
 * the default calls, and the quoting of paths and system errors used in messages.
 */
#include "linux/settings/pages/custom_dictionary/export_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "desktop/storage/tests/settings_files.h"

namespace hoana::linux_settings::pages::custom_dictionary {
namespace {

namespace fs = std::filesystem;
using desktop_storage::testing::read_file;
using desktop_storage::testing::TempDir;
using desktop_storage::testing::write_file;

// The real calls, with scripted names, injected failures and a log of what was done.
class ScriptedFiles : public FileSystem {
 public:
  std::deque<std::string> names;
  // Asked with the same step names the log uses, for writes and flushes only; true makes that step
  // fail with EIO.
  std::function<bool(std::string_view call)> fail_with_eio = [](std::string_view) { return false; };
  bool short_write = false;
  std::vector<std::string> log;
  // Set by open() so that fsync(), which sees only a descriptor, can tell the directory's flush
  // from the file's.
  int directory_fd = -1;

  int open(const char* path, int flags, mode_t mode) override {
    const int fd = FileSystem::open(path, flags, mode);
    if ((flags & O_DIRECTORY) != 0) directory_fd = fd;
    // Logged after the call whether or not it succeeded, so the log counts attempts, including
    // those refused because the name was taken.
    log.push_back(std::string((flags & O_DIRECTORY) != 0 ? "open directory" : "open file"));
    return fd;
  }
  ssize_t write(int fd, const void* data, std::size_t size) override {
    // A run of writes is logged once.
    if (log.empty() || log.back() != "write") log.push_back("write");
    // Zero is neither progress nor an error with an errno, so the writing loop has to stop by
    // itself instead of trying forever.
    if (short_write) return 0;
    if (fail("write")) return -1;
    // A byte at a time, so the loop over partial writes is what delivers the text.
    return FileSystem::write(fd, data, std::min<std::size_t>(size, 1));
  }
  int fsync(int fd) override {
    log.push_back(fd == directory_fd ? "fsync directory" : "fsync file");
    if (fail(fd == directory_fd ? "fsync directory" : "fsync file")) return -1;
    return FileSystem::fsync(fd);
  }
  int rename(const char* from, const char* to) override {
    log.push_back("rename");
    return FileSystem::rename(from, to);
  }
  std::string random_part() override {
    if (names.empty()) return FileSystem::random_part();
    std::string next = names.front();
    // The last name stays in the queue and is handed out again on each later call. With {"AAAAAA"}
    // alone, every try meets the same taken name.
    if (names.size() > 1) names.pop_front();
    return next;
  }

 private:
  bool fail(std::string_view call) {
    if (!fail_with_eio(call)) return false;
    // The caller builds its message from errno, as after a real failed call; EIO gives "os error
    // 5".
    errno = EIO;
    return true;
  }
};

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(dir)) names.push_back(item.path().filename());
  // Directory iteration has no defined order, so the names are sorted before tests compare them.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ExportTempFile, ReplacesTheChosenFileWholeThroughAPrivateTemporary) {
  TempDir dir;
  const fs::path target = dir / "words.csv";
  // Longer than the new text, so writing over the old file in place without truncating it would
  // leave x's behind.
  write_file(target, std::string(5000, 'x'));
  ScriptedFiles files;
  files.names = {"Ab3xYz"};
  ASSERT_TRUE(replace_with(target, "tâi-gí,台語\n", files));
  EXPECT_EQ(read_file(target), "tâi-gí,台語\n");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"words.csv"});
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  // The rename puts the temporary file in the target's place, so the target now has the
  // temporary's mode: 0600 less the umask. With a umask of 022 that is still 0600.
  EXPECT_EQ(
      info.st_mode & 0777, 0600u & ~[] {
        // The umask can be read only by setting it, so it is set to 0 and put back at once.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
      }());
  // Flushed before the rename, and the directory after it: a crash leaves the old file or
  // the whole new one, never an empty one.
  EXPECT_EQ(files.log, (std::vector<std::string>{"open file", "write", "fsync file", "rename",
                                                 "open directory", "fsync directory"}));
}

TEST(ExportTempFile, TakenNamesAreSkippedAndNeverOpened) {
  TempDir dir;
  const fs::path taken = dir / temporary_name("AAAAAA");
  write_file(taken, "someone else's");
  ScriptedFiles files;
  // The first two tries meet the taken name and the third, BBBBBB, succeeds.
  files.names = {"AAAAAA", "AAAAAA", "BBBBBB"};
  ASSERT_TRUE(replace_with(dir / "out.csv", "a,b\n", files));
  EXPECT_EQ(read_file(taken), "someone else's");
  EXPECT_EQ(read_file(dir / "out.csv"), "a,b\n");

  // With every name taken it gives up after a bounded number of tries.
  ScriptedFiles stuck;
  stuck.names = {"AAAAAA"};
  const auto result = replace_with(dir / "out.csv", "new", stuck);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().describe(),
            "too many temporary files exist at path " + quoted_path(dir.path()));
  // Each refused try is logged as "open file", so this count is the exact number of tries.
  EXPECT_EQ(std::count(stuck.log.begin(), stuck.log.end(), "open file"), kTemporaryNameTries);
  EXPECT_EQ(read_file(dir / "out.csv"), "a,b\n");
}

TEST(ExportTempFile, EveryFailureLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  write_file(dir / "plain", "a file, not a directory");
  // The entry inside lets the test see that a failed rename onto the folder left its contents
  // alone.
  fs::create_directories(dir / "folder" / "inside");
  write_file(dir / "old.csv", "old");
  const std::string temporary = quoted_path(dir / temporary_name("Tmp001"));
  struct Case {
    const char* name;
    fs::path target;
    std::function<void(ScriptedFiles&)> arrange;
    std::string detail;
  };
  // Failures to open, write or flush name the temporary file's path, while the failed rename gives
  // only the system's error.
  const Case cases[] = {
      // Root ignores mode bits; a path through a file cannot be written by anyone.
      {"a directory that is a file", dir / "plain" / "out.csv", [](ScriptedFiles&) {},
       "Not a directory (os error 20) at path " +
           quoted_path(dir / "plain" / temporary_name("Tmp001"))},
      {"a write that fails", dir / "old.csv",
       [](ScriptedFiles& f) { f.fail_with_eio = [](auto call) { return call == "write"; }; },
       "Input/output error (os error 5) at path " + temporary},
      {"a write that takes nothing", dir / "old.csv",
       [](ScriptedFiles& f) { f.short_write = true; },
       "failed to write whole buffer at path " + temporary},
      {"a flush that fails", dir / "old.csv",
       [](ScriptedFiles& f) { f.fail_with_eio = [](auto call) { return call == "fsync file"; }; },
       "Input/output error (os error 5) at path " + temporary},
      {"a rename onto a directory", dir / "folder", [](ScriptedFiles&) {},
       "Is a directory (os error 21)"},
      {"no directory at all", "/", [](ScriptedFiles&) {}, "no directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedFiles files;
    // A fixed name makes the path in the expected message predictable.
    files.names = {"Tmp001"};
    c.arrange(files);
    const auto result = replace_with(c.target, "new text", files);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().describe(), c.detail);
    // The cases share one folder, so this also shows that each starts from the same files as the
    // first.
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"folder", "old.csv", "plain"}));
    EXPECT_EQ(names_in(dir / "folder"), std::vector<std::string>{"inside"});
    EXPECT_EQ(read_file(dir / "old.csv"), "old");
  }
}

TEST(ExportTempFile, ARelativePathIsWrittenInTheWorkingDirectory) {
  TempDir dir;
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  // This name has an empty parent path, which must mean the working directory and not "no
  // directory", the answer for "/" above.
  const auto result = replace_with("relative.csv", "x,y\n");
  // The working directory belongs to the whole process. It is restored before the assertion, which
  // would return early on failure and leave later tests in this folder.
  fs::current_path(before);
  ASSERT_TRUE(result) << result.error().describe();
  EXPECT_EQ(read_file(dir / "relative.csv"), "x,y\n");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"relative.csv"});
}

TEST(ExportTempFile, PathsAreQuotedWithEscapes) {
  struct Case {
    fs::path path;
    const char* quoted;
  };
  const Case cases[] = {
      {"/home/u/words.csv", R"("/home/u/words.csv")"},
      {"/a \"b\"/c\\d", R"("/a \"b\"/c\\d")"},
      {"/new\nline\ttab\x01", R"("/new\nline\ttab\u{1}")"},
      {"/台語/詞.csv", R"("/台語/詞.csv")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quoted);
    EXPECT_EQ(quoted_path(c.path), c.quoted);
  }
  EXPECT_EQ(os_error_text(EACCES), "Permission denied (os error 13)");
}

}  // namespace
}  // namespace hoana::linux_settings::pages::custom_dictionary
