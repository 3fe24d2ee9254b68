/*
 * Drives search_command in process against the dictionaries of the build tree and checks its
 * status, its error text and its tab-separated result lines. The second test depends on state
 * shared by the whole process: its first search opens the user data, a save request sent through
 * the engine bridge then adds a custom word there, and a later search has to find it. Those three
 * steps work only in that order.
 */
#include "tools/hoana-desktop/search_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "desktop/core/engine/bridge.h"
#include "desktop/storage/tests/settings_files.h"
#include "protos/userdata.pb.h"

namespace hoana::desktop_tool {
namespace {

using desktop_storage::testing::TempDir;
using desktop_storage::testing::write_file;

constexpr std::string_view kDictionaries = SOWLAN_BINARY_DIR "/dictionaries";

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Takes owned strings because some paths are put together at run time; the views passed on point
// into words, which lives until the call has returned.
Outcome search(std::vector<std::string> words) {
  const std::vector<std::string_view> args(words.begin(), words.end());
  std::ostringstream out;
  std::ostringstream err;
  const int status = search_command(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(SearchCommand, RefusesABadCommandLine) {
  const std::string dict(kDictionaries);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string_view message;
  };
  // The last row is a well-formed command line whose directory does not exist, so it gives status
  // 1 and names the dictionary file, while the others give 2.
  const Case cases[] = {
      {{"臺灣"}, 2, "search needs --dict DIR"},
      {{"--dict", dict}, 2, "search needs a query"},
      {{"--dict", dict, "a", "b"}, 2, "search takes one query"},
      {{"--dict", dict, "a", "--data"}, 2, "--data needs a directory"},
      {{"--dict", "/nonexistent/sowlan", "a"}, 1, "/nonexistent/sowlan/dictionary.fst"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const Outcome outcome = search(c.args);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "");
  }
}

TEST(SearchCommand, PrintsOneTabbedLinePerResult) {
  TempDir dir;
  write_file(dir / "settings.json", R"({"revision": 1, "values": {"inputMode": "poj"}})");
  const std::string dict(kDictionaries), config = dir.path().string();
  const std::string data = (dir / "data").string();
  std::filesystem::create_directory(data);
  const Outcome first = search({"--dict", dict, "--config", config, "--data", data, "tai5-oan5"});
  ASSERT_EQ(first.status, 0) << first.err;
  // Nothing has been saved yet in the new data directory, so a custom line here would mean data
  // from elsewhere.
  EXPECT_EQ(first.out.find("custom:"), std::string::npos);
  EXPECT_NE(first.out.find("\tTâi-oân\t臺灣\t"), std::string::npos) << first.out;

  // The user data this process opened now holds one custom word, shown first with no links.
  engine::Request save;
  save.mutable_user_data()->mutable_save_custom_entry()->set_roman("tai5-uan5-ia2");
  ASSERT_TRUE(desktop_core::engine::bridge::roundtrip(save, "test", 0, nullptr));
  // The query tai5-uan5 is only the beginning of the saved tai5-uan5-ia2, so the custom word has
  // to be found by its prefix.
  const Outcome second = search({"--dict", dict, "--data", data, "tai5-uan5"});
  ASSERT_EQ(second.status, 0) << second.err;
  // Only the first line is examined, since the custom word must come before the dictionary's
  // results; a dash stands in a column that has no value.
  const std::string line = second.out.substr(0, second.out.find('\n'));
  EXPECT_TRUE(line.starts_with("custom:")) << line;
  EXPECT_TRUE(line.ends_with("\ttâi-uân-iá\t-\tcustom\t-\t-")) << line;
}

}  // namespace
}  // namespace hoana::desktop_tool
