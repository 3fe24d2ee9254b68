// Replies replayed into Fcitx5: each item's call, and which updates follow.
#include <fcitx/candidatelist.h>
#include <fcitx/inputcontextmanager.h>
#include <gtest/gtest.h>

#include <utility>

#include "linux/fcitx5/tests/fcitx5_harness.h"
#include "linux/ffi/handles.h"

namespace fcitx::hoana::testing {
namespace {

namespace emits = ::hoana::linux_core::executor::emits;
using ::hoana::linux_core::executor::Emit;

// A client that keeps what the addon asked it to delete; the test frontend's drops it.
class RecordingContext final : public InputContext {
 public:
  // created() belongs in the constructor of the final class, once the object can answer the
  // virtual calls Fcitx5 may make on it.
  explicit RecordingContext(InputContextManager& manager) : InputContext(manager, "recording") {
    created();
  }
  // destroy() must run here, while the overrides still exist. In the base destructor they would
  // already be gone.
  ~RecordingContext() override { destroy(); }

  const char* frontend() const override { return "recording"; }
  std::vector<std::pair<int, unsigned int>> deletions;

 protected:
  void commitStringImpl(const std::string&) override {}
  void deleteSurroundingTextImpl(int offset, unsigned int size) override {
    deletions.emplace_back(offset, size);
  }
  void forwardKeyImpl(const ForwardKeyEvent&) override {}
  void updatePreeditImpl() override {}
};

// Every reply is marked handled, since these tests look at the effects of the items and not at
// that flag.
HoanaReply* reply_of(std::vector<Emit> items) {
  return ::hoana::linux_ffi::make_reply(std::move(items), true);
}

TEST(Fcitx5Replay, a_preedit_goes_to_the_client_only_when_it_can_show_one) {
  struct Case {
    const char* name;
    CapabilityFlags capabilities;
    bool client;
  };
  const Case cases[] = {{"no preedit capability", CapabilityFlag::NoFlag, false},
                        {"preedit capability", CapabilityFlag::Preedit, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness harness({.capabilities = c.capabilities});
    // Reading the counts also resets them, so updates caused by the setup do not count towards the
    // replay below.
    harness.takeCounts();
    harness.state().replay(reply_of({emits::Preedit{"tsia̍h", 3}}));
    // The same text is expected in exactly one of two places. These are references into the panel,
    // picked by row so that one set of checks serves both.
    const Text& shown = c.client ? harness.panel().clientPreedit() : harness.panel().preedit();
    const Text& other = c.client ? harness.panel().preedit() : harness.panel().clientPreedit();
    EXPECT_EQ(shown.toString(), "tsia̍h");
    // Three characters in: "tsi", whatever the combining mark after it.
    EXPECT_EQ(shown.cursor(), 3);
    EXPECT_TRUE(shown.formatAt(0).test(TextFormatFlag::Underline));
    // The other slot must stay empty, or the preedit would be shown twice.
    EXPECT_TRUE(other.empty());
    const UpdateCounts counts = harness.takeCounts();
    // Fcitx5 passes a preedit update on only to a client that shows the preedit.
    EXPECT_EQ(counts.preedit, c.client ? 1 : 0);
    EXPECT_EQ(counts.input_panel, 1);

    harness.state().replay(reply_of({emits::HidePreedit{}}));
    // Both slots are checked in both rows, so hiding may leave text in neither of them.
    EXPECT_TRUE(harness.panel().clientPreedit().toString().empty());
    EXPECT_TRUE(harness.panel().preedit().toString().empty());
  }
}

TEST(Fcitx5Replay, a_caret_past_the_end_puts_the_cursor_at_the_end) {
  Harness harness;
  harness.state().replay(reply_of({emits::Preedit{"食飯", 40}}));
  // The caret is given in characters but the cursor counts bytes. 食飯 is two characters of three
  // bytes each, so a caret of 40 ends at 6.
  EXPECT_EQ(harness.panel().preedit().cursor(), static_cast<int>(std::string("食飯").size()));
}

TEST(Fcitx5Replay, commits_and_deletions_update_neither_preedit_nor_panel) {
  Harness harness;
  // A second context beside the harness's own, registered with the same manager. Its state comes
  // from the engine by context, and takeCommits sees its commits as well.
  RecordingContext client(harness.instance().inputContextManager());
  // With the Preedit capability a preedit update would be passed on and counted, so the zero
  // expected below means that none was asked for.
  client.setCapabilityFlags(
      CapabilityFlags{CapabilityFlag::Preedit, CapabilityFlag::SurroundingText});
  harness.takeCounts();
  // The deletion sits between two commits, so an update tied to either kind of item would show in
  // the counts.
  harness.engine().state(client)->replay(
      reply_of({emits::Commit{"食"}, emits::DeleteSurrounding{-1, 1}, emits::Commit{"飯"}}));
  // The commits have to arrive as two separate entries in the order of the items, not joined into
  // one.
  EXPECT_EQ(harness.takeCommits(), (std::vector<std::string>{"食", "飯"}));
  // Offset -1 with size 1 is the one character before the cursor, and the values reach the client
  // unchanged.
  EXPECT_EQ(client.deletions, (std::vector<std::pair<int, unsigned int>>{{-1, 1}}));
  const UpdateCounts counts = harness.takeCounts();
  EXPECT_EQ(counts.preedit, 0);
  EXPECT_EQ(counts.input_panel, 0);
}

TEST(Fcitx5Replay, an_empty_reply_and_a_null_one_change_nothing) {
  Harness harness;
  harness.takeCounts();
  harness.state().replay(reply_of({}));
  // Null is what the C entries answer for a null handle or after an exception, so replay has to
  // accept it as well as a reply without items.
  harness.state().replay(nullptr);
  const UpdateCounts counts = harness.takeCounts();
  EXPECT_EQ(counts.preedit + counts.input_panel + counts.status_area, 0);
}

TEST(Fcitx5Replay, tables_and_status_items_update_the_panel_and_the_status_area) {
  Harness harness;
  ::hoana::linux_core::executor::LookupTableContent table;
  table.candidates = {"食飯", "食"};
  // Two candidates fit on one page of nine, so no paging comes into play.
  table.page_size = 9;
  harness.takeCounts();
  // Two items of different kinds in one reply: each must cause one update of its own area, and
  // neither may touch the preedit.
  harness.state().replay(reply_of({emits::ShowTable{table}, emits::StatusChanged{}}));
  ASSERT_NE(harness.panel().candidateList(), nullptr);
  UpdateCounts counts = harness.takeCounts();
  EXPECT_EQ(counts.input_panel, 1);
  EXPECT_EQ(counts.status_area, 1);
  EXPECT_EQ(counts.preedit, 0);

  harness.state().replay(reply_of({emits::HideTable{}}));
  EXPECT_EQ(harness.panel().candidateList(), nullptr);
  // The counts were emptied after the first replay, so this single update belongs to hiding the
  // table alone.
  EXPECT_EQ(harness.takeCounts().input_panel, 1);
}

}  // namespace
}  // namespace fcitx::hoana::testing
