// Effect lists as the daemon receives them on a private bus: which signals, in which order, with
// which arguments, and to whom.
#include "linux/ibus/effect_signals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "linux/ibus/tests/bus_fixture.h"
#include "linux/ibus/tests/gio_watch.h"
#include "linux/ibus/tests/signal_text.h"

namespace {

using namespace hoana::linux_ibus::testing;
using namespace std::chrono_literals;
using hoana::linux_core::executor::Emit;
using hoana::linux_core::executor::LookupTableContent;
namespace emits = hoana::linux_core::executor::emits;
namespace engine = hoana::linux_ibus::engine;
namespace gio_watch = hoana::linux_ibus::testing::gio_watch;

constexpr char kPath[] = "/org/freedesktop/IBus/Engine/1";
// Sent after each list: once it arrives, everything the list sent has arrived.
constexpr char kSentinel[] = "Sentinel";

// What one connection has received, as text in order of arrival. The sentinel is kept apart so
// that the expected lists need not contain it.
struct Heard {
  std::vector<std::string> signals;
  bool sentinel = false;
};

// Runs inside the test's own iterations of context_, on the test thread, so Heard needs no lock. A
// signal from a path other than kPath is recorded as "elsewhere" and so fails the comparison
// instead of being dropped.
void on_signal(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar* member,
               GVariant* parameters, gpointer data) {
  auto* heard = static_cast<Heard*>(data);
  if (std::string(member) == kSentinel) {
    heard->sentinel = true;
    return;
  }
  heard->signals.push_back(std::string(path) == kPath ? describe(member, parameters)
                                                      : "elsewhere " + std::string(path));
}

// One private bus with three connections: one sends the effects, one is the addressee and one
// merely listens. All deliveries wait in a context that the tests iterate themselves.
class EffectSignals : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!bus_.missing().empty()) GTEST_SKIP() << bus_.missing();
    context_ = g_main_context_new();
    // GDBus delivers a subscription's signals to the context that was the thread's default when
    // subscribing, so this push has to come before the subscriptions.
    g_main_context_push_thread_default(context_);
    engine_ = bus_.connect();
    daemon_ = bus_.connect();
    bystander_ = bus_.connect();
    ASSERT_TRUE(engine_ && daemon_ && bystander_);
    // Filtering on the sender's unique name keeps the bus daemon's own signals, such as
    // NameAcquired, out of both records.
    const char* sender = g_dbus_connection_get_unique_name(engine_.get());
    for (auto [connection, heard] : {std::pair{daemon_.get(), &daemon_heard_},
                                     std::pair{bystander_.get(), &bystander_heard_}}) {
      // The bystander listens for everything the engine sends, as an eavesdropping client would.
      subscriptions_.push_back(
          {connection, g_dbus_connection_signal_subscribe(
                           connection, sender, nullptr, nullptr, nullptr, nullptr,
                           G_DBUS_SIGNAL_FLAGS_NONE, on_signal, heard, nullptr)});
    }
  }
  void TearDown() override {
    // The subscriptions hold plain pointers, so they are removed before the connections are let
    // go.
    for (auto [connection, id] : subscriptions_)
      g_dbus_connection_signal_unsubscribe(connection, id);
    engine_ = {};
    daemon_ = {};
    bystander_ = {};
    // gtest runs TearDown after a skip too, and then no context was made. Otherwise what is still
    // queued is dispatched without blocking until nothing is ready, and the context is popped
    // before its last reference goes.
    if (context_) {
      while (g_main_context_iteration(context_, FALSE)) {
      }
      g_main_context_pop_thread_default(context_);
      g_main_context_unref(context_);
    }
  }

  // What the daemon heard of `effects`, in order.
  std::vector<std::string> send(const std::vector<Emit>& effects) {
    const engine::Emitter emitter(engine_.get(), kPath,
                                  g_dbus_connection_get_unique_name(daemon_.get()));
    // Clears the signals and the sentinel of the previous list, so one test can send several. The
    // bystander's record is left alone and keeps growing until a test resets it.
    daemon_heard_ = {};
    engine::apply_effects(emitter, effects);
    // The bus keeps the order of messages between one sender and one receiver, so the sentinel
    // cannot overtake the signals of the list.
    EXPECT_TRUE(emitter.send(kSentinel, nullptr));
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // The iteration must not block, or a lost sentinel would keep the loop from ever looking at
    // the deadline.
    while (!daemon_heard_.sentinel && std::chrono::steady_clock::now() < deadline)
      g_main_context_iteration(context_, FALSE);
    EXPECT_TRUE(daemon_heard_.sentinel);
    return daemon_heard_.signals;
  }

  PrivateBus bus_;
  GMainContext* context_ = nullptr;
  Object<GDBusConnection> engine_;
  Object<GDBusConnection> daemon_;
  Object<GDBusConnection> bystander_;
  Heard daemon_heard_;
  Heard bystander_heard_;
  // The pointers are borrowed; the connections belong to the Object members above.
  std::vector<std::pair<GDBusConnection*, guint>> subscriptions_;
};

using Signals = std::vector<std::string>;

TEST_F(EffectSignals, EachEffectBecomesItsSignalInListOrder) {
  // Hiding the table is expected as a table update with no candidates, marked hidden, and not as a
  // signal of its own kind.
  const Signals hidden_table = {"Table hidden page 9 cursor 0 unmarked orientation 0 [] []"};
  struct Case {
    const char* name;
    std::vector<Emit> effects;
    Signals expected;
  };
  // The order within a row counts, as in deleting before committing. The "\xC3\xAA" literals are
  // split before "ab" because a and b are hex digits and would be read as part of the escape. An
  // empty label is expected as a space, and the guide's missing label list as three spaces with a
  // page size of 3, though it has one candidate.
  const Case cases[] = {
      {"empty list", {}, {}},
      {"mode information only", {emits::ShowModeInfo{}}, {}},
      {"preedit, commit, hide",
       {emits::Preedit{"a", 1}, emits::Commit{"a"}, emits::HideTable{}},
       {"Preedit 'a' attr 1/1 0-1 cursor 1 shown mode 1", "Commit 'a'", hidden_table[0]}},
      {"hidden before committed",
       {emits::HidePreedit{}, emits::Commit{"tsa"}},
       {"Preedit '' cursor 0 hidden mode 1", "Commit 'tsa'"}},
      {"delete before commit",
       {emits::DeleteSurrounding{-1, 1}, emits::Commit{", "}},
       {"Delete -1 1", "Commit ', '"}},
      {"empty preedit still shown",
       {emits::Preedit{"", 0}},
       {"Preedit '' attr 1/1 0-0 cursor 0 shown mode 1"}},
      // Four bytes, three characters: the underline counts characters.
      {"underline in characters",
       {emits::Preedit{"\xC3\xAA"
                       "ab",
                       2}},
       {"Preedit '\xC3\xAA"
        "ab' attr 1/1 0-3 cursor 2 shown mode 1"}},
      {"labels padded",
       {emits::ShowTable{LookupTableContent{{"x", "y", "z"}, {"", "2", "3"}, 1, 9, true, true}}},
       {"Table shown page 9 cursor 1 marked orientation 1 ['x','y','z'] [' ','2','3']"}},
      {"guide without labels",
       {emits::ShowTable{LookupTableContent{{"g"}, {}, 0, 3, false, false}}},
       {"Table shown page 3 cursor 0 unmarked orientation 0 ['g'] [' ',' ',' ']"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(send(c.effects), c.expected);
  }
}

TEST_F(EffectSignals, OnlyTheCallerHearsThem) {
  EXPECT_EQ(send({emits::Commit{"secret"}}), Signals{"Commit 'secret'"});
  // The bystander subscribed with the same filter as the daemon, so a broadcast would be sent to
  // it as well; its empty record shows that the signal was addressed.
  EXPECT_EQ(bystander_heard_.signals, Signals{});
}

TEST_F(EffectSignals, ACallUnderTheBussOwnNameIsAnsweredToAll) {
  // ibus-daemon calls under the bus driver's name and drops signals addressed to itself.
  for (const char* bus_name : {"org.freedesktop.DBus", "org.freedesktop.IBus"}) {
    SCOPED_TRACE(bus_name);
    bystander_heard_ = {};
    // This builds its own emitter because send() always addresses daemon_, whereas here the
    // destination is the name under test.
    const engine::Emitter emitter(engine_.get(), kPath, bus_name);
    engine::apply_effects(emitter, std::vector<Emit>{emits::Commit{"a"}});
    EXPECT_TRUE(emitter.send(kSentinel, nullptr));
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // The wait is for the bystander's sentinel, which also has to be broadcast to get there.
    while (!bystander_heard_.sentinel && std::chrono::steady_clock::now() < deadline)
      g_main_context_iteration(context_, FALSE);
    EXPECT_EQ(bystander_heard_.signals, Signals{"Commit 'a'"});
  }
}

TEST_F(EffectSignals, ARefusedSignalDoesNotStopTheRest) {
  // The connection gone: every send is refused, and each later effect is still tried.
  const engine::Emitter emitter(engine_.get(), kPath, ":1.999");
  // Closing leaves the object itself alive in engine_, so the emitter still has a valid connection
  // to try.
  g_dbus_connection_close_sync(engine_.get(), nullptr, nullptr);
  const gio_watch::Sends sends(engine_.get());
  EXPECT_FALSE(emitter.send("CommitText", g_variant_new("(v)", g_variant_new_string("x"))));
  EXPECT_EQ(sends.attempted(), 1);
  engine::apply_effects(
      emitter, std::vector<Emit>{emits::Commit{"a"}, emits::Preedit{"b", 1}, emits::HideTable{}});
  // One direct send and three effects make four attempts. Had the list stopped at its first
  // refusal, the count would be 2.
  EXPECT_EQ(sends.attempted(), 4);
  EXPECT_EQ(sends.refused(), 4);
}

}  // namespace
