// PropertyActivate and CandidateClicked over a peer-to-peer connection: which rows of the menu
// act, what the settings program is started with, and that a click only moves the highlight.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "desktop/core/engine/composing.h"
#include "linux/core/launch_seam.h"
#include "linux/ibus/tests/peer_fixture.h"
#include "linux/platform/launcher.h"

namespace {

using namespace hoana::linux_ibus::testing;
namespace launcher = hoana::linux_platform::launcher;
using hoana::linux_core::runtime::ContextToken;
using Heard = std::vector<std::string>;
using Arguments = std::vector<std::string>;

// What a call without effect leaves behind: its empty answer and no signal before it.
const Heard kAnsweredOnly = {"Reply ()"};

// Guards the list below, which is filled while a D-Bus call is being served and emptied from the
// test body.
std::mutex g_launch_lock;
std::vector<Arguments> g_launches;

// Records the launch and fails it, as when the settings program is not installed.
std::expected<pid_t, int> recording_spawn(const launcher::Command& command) {
  std::lock_guard hold(g_launch_lock);
  g_launches.push_back(command.arguments);
  return std::unexpected(ENOENT);
}

// Empties the list as it reads it, so each check sees only the launches since the one before.
std::vector<Arguments> take_launches() {
  std::lock_guard hold(g_launch_lock);
  return std::exchange(g_launches, {});
}

// The launch functions and the spawn function are global to the process, so this fixture installs
// them before each test and puts them back after it; otherwise later tests would run with the
// recording ones.
class PropertyActivation : public EnginePeerTest {
 protected:
  void SetUp() override {
    EnginePeerTest::SetUp();
    // What the program installs at start-up; the start itself is recorded and fails.
    hoana::linux_core::launch_seam::install(
        {&launcher::open_settings, &launcher::toggle_tps_keyboard});
    previous_ = launcher::replace_spawn(recording_spawn);
    // The list outlives a test, so anything an earlier one left is dropped.
    take_launches();
  }
  void TearDown() override {
    launcher::replace_spawn(previous_);
    hoana::linux_core::launch_seam::install({});
    EnginePeerTest::TearDown();
  }

  // Returns only what this activation caused: earlier lines are dropped first, and the call waits
  // for its reply.
  Heard activate(const char* name, std::uint32_t state = 0) {
    take_heard();
    EXPECT_TRUE(call("PropertyActivate", g_variant_new("(su)", name, state)));
    return take_heard();
  }

  launcher::SpawnFunction previous_ = nullptr;
};

// Names must match exactly: "Settings" differs from a working row by its case and "about " by one
// trailing space. The state is 1 here, so an ignored row cannot be explained by an unset state.
TEST_F(PropertyActivation, RowsThatAreNotActionsDoNothing) {
  serve();
  const std::string before = settings_text();
  // The menu property, its separators, a key in the wrong case, an action the menu does not
  // offer, and keys that were never ours.
  for (const char* name : {"InputMode", "separator-", "separator-4", "Settings",
                           "toggleTranslateSwapped", "separator", "", "about "}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(activate(name, 1), kAnsweredOnly);
  }
  EXPECT_EQ(take_launches(), std::vector<Arguments>{});
  EXPECT_EQ(settings_text(), before);
}

TEST_F(PropertyActivation, SettingsAndAboutStartTheProgramOnTheirPanes) {
  serve();
  struct Case {
    const char* name;
    Arguments arguments;
  };
  const Case cases[] = {{"settings", {}}, {"about", {"--pane", "about"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A program that fails to start is not reported.
    EXPECT_EQ(activate(c.name), kAnsweredOnly);
    // For "settings" the expected value is a list holding one empty argument list, meaning one
    // launch without arguments, which is not the same as no launch at all.
    EXPECT_EQ(take_launches(), std::vector<Arguments>{c.arguments});
  }
}

TEST_F(PropertyActivation, ToggleRomanizationActsWhateverTheState) {
  serve();
  struct Case {
    std::uint32_t state;
    const char* stored;
    const char* icon;
  };
  // Both rows run on the same engine, so the second toggle starts from what the first one stored:
  // first "poj", then "tl". The icon in the signal and the settings text must both follow.
  for (const Case& c : {Case{0u, "\"poj\"", "icon 'sowlan-poj-hanji'"},
                        Case{1u, "\"tl\"", "icon 'sowlan-tl-hanji'"}}) {
    SCOPED_TRACE(c.state);
    const Heard heard = activate("toggleRomanization", c.state);
    // One refreshed mode property, then the answer.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[0].starts_with("Property InputMode type 3 ")) << heard[0];
    EXPECT_NE(heard[0].find(c.icon), std::string::npos) << heard[0];
    EXPECT_EQ(heard.back(), "Reply ()");
    EXPECT_NE(settings_text().find(std::string("\"inputMode\": ") + c.stored), std::string::npos)
        << settings_text();
  }
  EXPECT_EQ(take_launches(), std::vector<Arguments>{});
}

// Puts candidates straight into the session's state, so the tests choose the count, the highlight
// and the guide without depending on what a dictionary offers for typed keys.
class CandidateClicks : public EnginePeerTest {
 protected:
  // `count` candidates offered with the highlight on `cursor`, pages of nine.
  void offer(std::size_t count, std::size_t cursor, bool guide = false) {
    on_engine([&](hoana::linux_ibus::engine::Engine& engine) {
      auto& state = engine.session()->state();
      std::vector<hoana::desktop_core::engine::composing::ContinuousCandidate> made(count);
      for (std::size_t i = 0; i < count; ++i) made[i].roman = "r" + std::to_string(i);
      // The coordinator stays locked until the function ends, so the claim is taken for this
      // engine's own token and stored with the candidates under one lock.
      auto guard = runtime_->desktop.lock_coordinator();
      state.candidates.set(std::move(made), guard->claim(ContextToken{engine.token()}));
      state.selection = hoana::linux_core::selection::LookupSelection::make(count, 9);
      // Set after make, which builds a whole new selection and would overwrite an earlier cursor.
      state.selection.cursor = cursor;
      state.guide_shown = guide;
    });
  }
  Heard click(std::uint32_t index) {
    take_heard();
    EXPECT_TRUE(call("CandidateClicked", g_variant_new("(uuu)", index, 1u, 0u)));
    return take_heard();
  }
  // The lambda writes to a local variable by reference, so this relies on on_engine having run it
  // before returning.
  std::size_t cursor() {
    std::size_t now = 0;
    on_engine([&](hoana::linux_ibus::engine::Engine& engine) {
      now = engine.session()->state().selection.cursor;
    });
    return now;
  }
};

TEST_F(CandidateClicks, AClickOnTheShownPageMovesTheHighlightOnly) {
  serve();
  // With pages of nine, a highlight on 10 shows the page that starts at 9. A click on row 2 of it
  // means candidate 9 + 2 = 11.
  offer(20, 10);
  const Heard heard = click(2);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_TRUE(heard[0].starts_with("Table shown page 9 cursor 11 marked")) << heard[0];
  EXPECT_EQ(heard[1], "Reply ()");
  EXPECT_EQ(cursor(), 11u);
}

TEST_F(CandidateClicks, ClicksOutsideThePageOrUnderTheGuideDoNothing) {
  serve();
  struct Case {
    const char* name;
    std::size_t count, cursor;
    bool guide;
    std::uint32_t index;
  };
  // Rows on a page are 0 to 8, so 9 is the first index past it. With 21 candidates and the
  // highlight on 19, the page starts at 18 and holds three, so row 5 would be candidate 23. The
  // value 4000000000 does not fit a signed 32-bit integer and must not turn into a negative row.
  // The guide case repeats the click that works in the test above, with only the guide added.
  const Case cases[] = {
      {"past the page", 20, 10, false, 9},
      {"past the last candidate", 21, 19, false, 5},
      {"far past the page", 20, 0, false, 4000000000u},
      {"under the guide", 20, 10, true, 2},
      {"nothing offered", 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    offer(c.count, c.cursor, c.guide);
    EXPECT_EQ(click(c.index), kAnsweredOnly);
    EXPECT_EQ(cursor(), c.cursor);
  }
}

TEST_F(CandidateClicks, AClickNeverCommits) {
  serve();
  // Real keys are typed here, so there is a composition that a click could commit by mistake. The
  // indexes are the first two rows and the last row a page can have.
  type("tsiah8png7");
  for (std::uint32_t index : {0u, 1u, 8u}) {
    const Heard heard = click(index);
    EXPECT_FALSE(std::any_of(heard.begin(), heard.end(),
                             [](const std::string& line) { return line.starts_with("Commit"); }));
  }
}

}  // namespace
