// ProcessKeyEvent over a peer-to-peer connection: what reaches the session layer, what the daemon
// hears and in which order, and that a failure costs one key only; then the same keys on the key
// lane, answered on GDBus's worker thread: while the serving thread is busy, in arrival order
// behind calls that wait for it, and still after a call that GDBus refuses itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "linux/core/context_session.h"
#include "linux/ibus/tests/peer_fixture.h"

namespace {

using namespace hoana::linux_ibus::testing;
namespace engine = hoana::linux_ibus::engine;
using hoana::linux_core::executor::KeyReply;
using hoana::linux_core::session::ContextSession;
using hoana::linux_core::session::RawKey;
using Heard = std::vector<std::string>;

constexpr std::uint32_t kRelease = 1u << 30;
constexpr std::uint32_t kSpace = 0x20;
const std::string kMeal = "\xE9\xA3\x9F\xE9\xA3\xAF";  // 食飯

struct Seen {
  RawKey key;
  std::uint32_t capabilities = 0;
};
std::vector<Seen> g_seen;

KeyReply recording_road(ContextSession& session, const RawKey& key) {
  g_seen.push_back({key, session.state().capabilities});
  return {{}, true};
}

KeyReply throwing_road(ContextSession&, const RawKey&) {
  throw std::runtime_error("a broken invariant");
}

// The road a RoadSwap puts in for a while; none: the session layer's.
std::atomic<engine::KeyRoad> g_swapped{nullptr};

KeyReply swappable_road(ContextSession& session, const RawKey& key) {
  const engine::KeyRoad swapped = g_swapped.load();
  return (swapped != nullptr ? swapped : &hoana::linux_core::session::press)(session, key);
}

// Restores the session layer's road however the test ends.
struct RoadSwap {
  explicit RoadSwap(engine::KeyRoad road) { g_swapped = road; }
  ~RoadSwap() { g_swapped = nullptr; }
};

// The served engine takes the road that a RoadSwap may replace.
class SwappableRoad : public EnginePeerTest {
 protected:
  SwappableRoad() { key_road_ = swappable_road; }
};
using EngineKeys = SwappableRoad;
using KeyLane = SwappableRoad;

// Without a callback GDBus would ask for no reply at all.
void ignore_reply(GObject* connection, GAsyncResult* result, gpointer) {
  if (GVariant* reply =
          g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, nullptr))
    g_variant_unref(reply);
}

bool has_signal(const Heard& heard, std::string_view prefix) {
  return std::any_of(heard.begin(), heard.end(),
                     [&](const std::string& line) { return line.starts_with(prefix); });
}

TEST_F(EngineKeys, TheSessionGetsXKeyCodesAndTheStateAsSent) {
  serve();
  g_seen.clear();
  const RoadSwap swap(recording_road);
  struct Case {
    std::uint32_t keycode, state, expected_keycode;
  };
  // The daemon sends evdev codes; 0 means the client had none and must stay 0.
  const Case cases[] = {{30, 0, 38}, {0, 0, 0}, {2, 1, 10}, {57, kRelease, 65}};
  for (const Case& c : cases) EXPECT_TRUE(press('a', c.keycode, c.state));
  ASSERT_EQ(g_seen.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g_seen[i].key.keysym, static_cast<std::uint32_t>('a'));
    EXPECT_EQ(g_seen[i].key.keycode, cases[i].expected_keycode);
    EXPECT_EQ(g_seen[i].key.state, cases[i].state);
    // No FocusIn, Enable or SetCapabilities came first.
    EXPECT_EQ(g_seen[i].capabilities, 0u);
  }
}

TEST_F(EngineKeys, AReleaseIsAnsweredFalseWithoutSignals) {
  serve();
  EXPECT_TRUE(press('t'));
  take_heard();
  EXPECT_FALSE(press('t', 20, kRelease));
  EXPECT_EQ(take_heard(), Heard{"Reply (false,)"});
}

TEST_F(EngineKeys, ACommitArrivesBeforeTheKeysReply) {
  serve();
  type("tsiah8png7");
  const Heard typed = take_heard();
  EXPECT_TRUE(has_signal(typed, "Preedit 'tsia"));
  EXPECT_TRUE(press(kSpace, 57));
  const Heard committed = take_heard();
  ASSERT_GE(committed.size(), 3u);
  const auto commit = std::find(committed.begin(), committed.end(), "Commit '" + kMeal + "'");
  ASSERT_NE(commit, committed.end());
  EXPECT_TRUE(has_signal({committed.begin(), commit}, "Preedit '' cursor 0 hidden"));
  EXPECT_EQ(committed.back(), "Reply (true,)");
  EXPECT_EQ(std::count_if(committed.begin(), committed.end(),
                          [](const std::string& line) { return line.starts_with("Reply"); }),
            1);
}

TEST_F(EngineKeys, TwoKeysSignalsNeverInterleave) {
  serve();
  // Both calls leave before either is answered.
  for (char c : {'t', 's'}) {
    g_dbus_connection_call(client_.get(), nullptr, kPath, "org.freedesktop.IBus.Engine",
                           "ProcessKeyEvent", g_variant_new("(uuu)", c, 0, 0), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, ignore_reply, nullptr);
  }
  // A third, synchronous call: once it is answered, the first two were.
  EXPECT_FALSE(press('s', 0, kRelease));
  const Heard heard = take_heard();
  const auto first_reply = std::find(heard.begin(), heard.end(), "Reply (true,)");
  ASSERT_NE(first_reply, heard.end());
  const Heard first(heard.begin(), first_reply);
  const Heard second(first_reply + 1, heard.end());
  EXPECT_TRUE(has_signal(first, "Preedit 't'"));
  EXPECT_FALSE(has_signal(first, "Preedit 'ts'"));
  EXPECT_TRUE(has_signal(second, "Preedit 'ts'"));
  EXPECT_FALSE(has_signal(second, "Preedit 't'"));
  EXPECT_EQ(second.back(), "Reply (false,)");
}

TEST_F(EngineKeys, AFailureInTheSessionCostsThatKeyOnly) {
  serve();
  {
    const RoadSwap swap(throwing_road);
    EXPECT_FALSE(press('t'));
    EXPECT_EQ(take_heard(), Heard{"Reply (false,)"});
  }
  EXPECT_TRUE(press('t'));
  const Heard next = take_heard();
  EXPECT_TRUE(has_signal(next, "Preedit 't'"));
  EXPECT_EQ(next.back(), "Reply (true,)");
}

TEST_F(EngineKeys, ArgumentsOfTheWrongTypesChangeNothing) {
  serve();
  const struct {
    const char* name;
    GVariant* arguments;
  } cases[] = {{"a string", g_variant_new("(s)", "t")},
               {"two numbers", g_variant_new("(uu)", 't', 0)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto reply = call("ProcessKeyEvent", c.arguments);
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().name, "org.freedesktop.DBus.Error.InvalidArgs");
  }
  take_heard();
  // Nothing was composed by the refused calls.
  EXPECT_TRUE(press('t'));
  EXPECT_TRUE(has_signal(take_heard(), "Preedit 't' attr 1/1 0-1 cursor 1"));
}

TEST_F(EngineKeys, APasswordFieldComposesNothing) {
  serve();
  ASSERT_TRUE(set_content_type(8, 0));
  take_heard();
  EXPECT_FALSE(press('t'));
  EXPECT_FALSE(press('s'));
  EXPECT_EQ(take_heard(), (Heard{"Reply (false,)", "Reply (false,)"}));
  // A normal field again.
  ASSERT_TRUE(set_content_type(0, 0));
  EXPECT_TRUE(press('t'));
}

// Leaves at once; the reply, when it comes, is heard like any other.
void call_async(GDBusConnection* client, const char* method, GVariant* parameters) {
  g_dbus_connection_call(client, nullptr, "/org/freedesktop/IBus/Engine/1",
                         "org.freedesktop.IBus.Engine", method, parameters, nullptr,
                         G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, ignore_reply, nullptr);
}

TEST_F(KeyLane, KeysAreAnsweredWhileTheServingThreadIsBusy) {
  serve(R"({"displayLanguage": "en"})", true);
  const auto resume = hold_serving_thread();
  EXPECT_TRUE(press('t'));
  const Heard typed = take_heard();
  EXPECT_TRUE(has_signal(typed, "Preedit 't'"));
  ASSERT_FALSE(typed.empty());
  EXPECT_EQ(typed.back(), "Reply (true,)");
  {
    // The guard holds on the lane too: that key is passed on without a signal.
    const RoadSwap swap(throwing_road);
    EXPECT_FALSE(press('s'));
    EXPECT_EQ(take_heard(), Heard{"Reply (false,)"});
  }
  EXPECT_TRUE(press('s'));
  EXPECT_TRUE(has_signal(take_heard(), "Preedit 'ts'"));
  resume();
}

TEST_F(KeyLane, AKeyWaitsBehindACallQueuedForTheServingThread) {
  serve(R"({"displayLanguage": "en"})", true);
  type("tsia");
  take_heard();
  const auto resume = hold_serving_thread();
  call_async(client_.get(), "Reset", nullptr);
  call_async(client_.get(), "ProcessKeyEvent", g_variant_new("(uuu)", 'h', 0, 0));
  // Neither may be answered yet: the key must not overtake the Reset.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(take_heard(), Heard{});
  resume();
  // Answered after both.
  EXPECT_FALSE(press('h', 0, kRelease));
  const Heard heard = take_heard();
  const auto reset = std::find(heard.begin(), heard.end(), "Reply ()");
  ASSERT_NE(reset, heard.end());
  const Heard after(reset + 1, heard.end());
  // The key began a new composition: it came after the Reset.
  EXPECT_TRUE(has_signal(after, "Preedit 'h'"));
  EXPECT_FALSE(has_signal(heard, "Preedit 'tsiah'"));
  EXPECT_EQ(heard.back(), "Reply (false,)");
  // Once the serving thread has caught up, keys take the lane again.
  const auto resume_again = hold_serving_thread();
  EXPECT_TRUE(press('a'));
  resume_again();
}

TEST_F(KeyLane, ACallThatGdbusRefusesLeavesTheLaneOpen) {
  serve(R"({"displayLanguage": "en"})", true);
  const auto resume = hold_serving_thread();
  const auto refused = call("ProcessKeyEvent", g_variant_new("(s)", "t"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().name, "org.freedesktop.DBus.Error.InvalidArgs");
  // Still on the lane: the refused call holds nothing for the busy serving thread.
  EXPECT_TRUE(press('t'));
  EXPECT_TRUE(has_signal(take_heard(), "Preedit 't'"));
  resume();
}

}  // namespace
