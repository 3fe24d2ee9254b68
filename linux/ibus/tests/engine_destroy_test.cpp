// Destroy and the program's end: what is released, what is removed, and how the program stops.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>

#include "linux/ibus/tests/bus_fixture.h"
#include "linux/ibus/tests/gio_watch.h"

namespace {

using namespace hoana::linux_ibus::testing;
namespace gio_watch = hoana::linux_ibus::testing::gio_watch;
using namespace std::chrono_literals;

constexpr char kService[] = "org.freedesktop.IBus.Service";
constexpr char kEngine[] = "org.freedesktop.IBus.Engine";

// Serves the factory inside the test process, so the tests can read straight from runtime_ which
// tokens were released. No program is started and no well-known name is needed.
class EngineDestroy : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!bus_.missing().empty()) GTEST_SKIP() << bus_.missing();
    daemon_ = bus_.connect();
    ASSERT_TRUE(daemon_);
    // daemon_ connects first because its unique name is handed over as the daemon's; under another
    // owner its calls would be refused.
    server_ = std::make_unique<InProcessServer>(bus_, runtime_,
                                                g_dbus_connection_get_unique_name(daemon_.get()));
    ASSERT_TRUE(server_->connection());
  }
  CallResult at(const char* path, const char* interface_name, const char* method,
                GVariant* parameters = nullptr) {
    // Calls go to the server's unique name, as this fixture requests no bus name for it.
    return call(daemon_.get(), server_->unique_name().c_str(), path, interface_name, method,
                parameters);
  }
  // Engines are numbered in order of creation, so the first call makes Engine/1 and the second
  // Engine/2. A failed assertion here leaves only this helper, and the test goes on.
  void create_engine() {
    ASSERT_TRUE(at(kFactory, "org.freedesktop.IBus.Factory", "CreateEngine",
                   g_variant_new("(s)", "sowlan")));
  }
  // Waits, bounded, until introspecting the path shows none of our interfaces.
  bool gone(const char* path) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string document = introspect(daemon_.get(), server_->unique_name().c_str(), path);
      // An empty document means that the call failed, which proves nothing about the object, so
      // the loop asks again.
      if (!document.empty() && document.find("org.freedesktop.IBus") == std::string::npos)
        return true;
      std::this_thread::sleep_for(2ms);
    }
    return false;
  }

  PrivateBus bus_;
  Object<GDBusConnection> daemon_;
  std::shared_ptr<RecordingRuntime> runtime_ = std::make_shared<RecordingRuntime>();
  // Declared last and so destroyed first, while the runtime, the daemon's connection and the bus
  // still exist.
  std::unique_ptr<InProcessServer> server_;
};

// Two engines take tokens 1 and 2, so the released list shows both which engine was ended and how
// often: {1} after two Destroy calls on the first, {1, 2} once the second is gone.
TEST_F(EngineDestroy, ReleasesOnceAndRemovesBothInterfaces) {
  create_engine();
  create_engine();
  const char* first = "/org/freedesktop/IBus/Engine/1";
  // An argument is refused before anything happens.
  const auto with_argument = at(first, kService, "Destroy", g_variant_new("(u)", 1u));
  ASSERT_FALSE(with_argument);
  EXPECT_EQ(with_argument.error().name, "org.freedesktop.DBus.Error.InvalidArgs");
  EXPECT_TRUE(runtime_->released().empty());
  EXPECT_TRUE(at(first, kEngine, "Reset"));

  const auto destroyed = at(first, kService, "Destroy");
  ASSERT_TRUE(destroyed);
  // "()" is the empty tuple: Destroy answers without a value.
  EXPECT_EQ(destroyed->print(), "()");
  // A second Destroy and a key that race the removal get errors, and release nothing more.
  EXPECT_FALSE(at(first, kService, "Destroy"));
  // The object may or may not still be registered when this key arrives; the error has to be
  // UnknownMethod in both cases.
  const auto key = at(first, kEngine, "ProcessKeyEvent", g_variant_new("(uuu)", 97u, 30u, 0u));
  ASSERT_FALSE(key);
  EXPECT_EQ(key.error().name, "org.freedesktop.DBus.Error.UnknownMethod");
  EXPECT_EQ(runtime_->released(), std::vector<std::uint64_t>{1});
  // The removal happens on another thread and may finish after the Destroy reply, so it is waited
  // for and not checked just once.
  EXPECT_TRUE(gone(first));
  EXPECT_FALSE(at(first, kService, "Destroy"));

  // The other engine is untouched and ends the same way.
  const char* second = "/org/freedesktop/IBus/Engine/2";
  EXPECT_TRUE(at(second, kEngine, "Reset"));
  ASSERT_TRUE(at(second, kService, "Destroy"));
  EXPECT_EQ(runtime_->released(), (std::vector<std::uint64_t>{1, 2}));
  EXPECT_TRUE(gone(second));
}

TEST_F(EngineDestroy, TheRemovalThreadHasALinuxSizedName) {
  // Linux refuses thread names over 15 bytes and the thread keeps its creator's: the name is
  // read from the thread that removes the objects.
  create_engine();
  // Made before Destroy so that the removal cannot happen unwatched; the names are read only after
  // gone() has seen the end of it.
  const gio_watch::Unregistering removals;
  ASSERT_TRUE(at("/org/freedesktop/IBus/Engine/1", kService, "Destroy"));
  EXPECT_TRUE(gone("/org/freedesktop/IBus/Engine/1"));
  const auto names = removals.thread_names();
  // With no recorded name the loop below would pass without checking anything.
  ASSERT_FALSE(names.empty());
  // The name is exactly 15 bytes long, the most Linux takes. A name one byte longer would be
  // refused and the creator's name would show up here.
  for (const auto& name : names) EXPECT_EQ(name, "hoana-eng-destr");
}

// Only a bus and a client connection; each test starts the real program itself, as its start and
// end are what is checked.
class ServeLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!bus_.missing().empty()) GTEST_SKIP() << bus_.missing();
    daemon_ = bus_.connect();
    ASSERT_TRUE(daemon_);
  }
  PrivateBus bus_;
  Object<GDBusConnection> daemon_;
};

TEST_F(ServeLoop, EndsWithStatusZeroOnSignalsAndWhenTheBusGoes) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    EngineProgram program(bus_, "signal-" + std::to_string(signal));
    // The owned name shows that the program has come up, so the signal meets a running instance
    // and not one still starting.
    ASSERT_TRUE(wait_for_owner(daemon_.get(), kSowlan)) << program.err();
    // Comparing with an optional 0 rules out two failures at once: a timeout gives no value, and
    // death by the signal itself gives -1.
    EXPECT_EQ(program.process().stop(signal, kPatience), std::optional<int>(0)) << program.err();
    EXPECT_EQ(program.err(), "");
  }
  EngineProgram program(bus_, "bus-gone");
  ASSERT_TRUE(wait_for_owner(daemon_.get(), kSowlan)) << program.err();
  bus_.stop();
  // No signal is sent here; losing the bus alone has to end the program, with the same status 0.
  EXPECT_EQ(program.process().wait_for(kPatience), std::optional<int>(0)) << program.err();
  EXPECT_EQ(program.err(), "");
}

TEST_F(ServeLoop, ALaterInstanceTakesTheName) {
  EngineProgram first(bus_, "first");
  ASSERT_TRUE(wait_for_owner(daemon_.get(), kSowlan)) << first.err();
  // Noted before the second instance starts, since afterwards the name leads to the second and
  // only this unique name still reaches the first.
  const std::string first_owner = owner_of(daemon_.get(), kSowlan);
  EngineProgram second(bus_, "second");
  ASSERT_TRUE(wait_for_owner(daemon_.get(), kSowlan, first_owner)) << second.err();
  // The first goes on serving on its connection.
  EXPECT_FALSE(first.process().wait_for(50ms));
  EXPECT_TRUE(call(daemon_.get(), first_owner.c_str(), kFactory,
                   "org.freedesktop.DBus.Introspectable", "Introspect"));
}

TEST_F(ServeLoop, ANameHeldWithoutReplacementEndsTheStart) {
  // Flag 4 does not include permission to be replaced, so the program cannot take the name from
  // daemon_ and must give up with status 1.
  ASSERT_TRUE(request_name(daemon_.get(), kSowlan, 4u));
  EngineProgram program(bus_, "refused");
  EXPECT_EQ(program.process().wait_for(kPatience), std::optional<int>(1));
  EXPECT_EQ(program.err(), "ibus-engine-sowlan: name already taken on the bus\n");
  // The bus still answers.
  EXPECT_EQ(owner_of(daemon_.get(), kSowlan), g_dbus_connection_get_unique_name(daemon_.get()));
}

using KeysAfterDestroy = ProgramOnBus;

TEST_F(KeysAfterDestroy, EveryCallIsAnsweredAndTheNextEngineTypes) {
  const char* path = "/org/freedesktop/IBus/Engine/1";
  ASSERT_TRUE(call(daemon_.get(), kSowlan, kFactory, "org.freedesktop.IBus.Factory", "CreateEngine",
                   g_variant_new("(s)", "sowlan")));
  struct Answers {
    int replies = 0;
    int errors = 0;
  } answers;
  // Each finished call gives either a reply or an error, and the one that was set is freed here.
  // The callback runs while the test iterates the default context, so the counters need no lock.
  const auto count = [](GObject* connection, GAsyncResult* result, gpointer data) {
    auto* seen = static_cast<Answers*>(data);
    GError* error = nullptr;
    if (GVariant* reply =
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, &error)) {
      g_variant_unref(reply);
      ++seen->replies;
    } else {
      g_error_free(error);
      ++seen->errors;
    }
  };
  // Destroy, and 50 keys behind it before its answer: the removal races them.
  g_dbus_connection_call(daemon_.get(), kSowlan, path, kService, "Destroy", nullptr, nullptr,
                         G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, count, &answers);
  // None of these calls waits for an answer, so the keys queue up behind Destroy on the same
  // connection and reach the program after it.
  for (int i = 0; i < 50; ++i) {
    g_dbus_connection_call(daemon_.get(), kSowlan, path, kEngine, "ProcessKeyEvent",
                           g_variant_new("(uuu)", 't', 20u, 0u), nullptr, G_DBUS_CALL_FLAGS_NONE,
                           5000, nullptr, count, &answers);
  }
  // Longer than the 5000 ms limit of each call: one left unanswered ends as a timeout error within
  // this wait. Waiting for all 51 also keeps `answers` alive for its callbacks.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (answers.replies + answers.errors < 51 && std::chrono::steady_clock::now() < deadline)
    g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(answers.replies + answers.errors, 51);
  // Destroy answered; the keys after it got the unknown-object errors, which the daemon treats
  // as keys passed on.
  EXPECT_EQ(answers.replies, 1);
  // A zero limit polls once; no value means that the program outlived the race.
  EXPECT_FALSE(program_->process().wait_for(0ms)) << program_->err();

  const auto created = call(daemon_.get(), kSowlan, kFactory, "org.freedesktop.IBus.Factory",
                            "CreateEngine", g_variant_new("(s)", "sowlan"));
  ASSERT_TRUE(created);
  // Numbering goes on after a Destroy: the new engine gets 2, so a late call to path 1 cannot
  // reach it.
  EXPECT_EQ(created->print(), "(objectpath '/org/freedesktop/IBus/Engine/2',)");
  const auto key = call(daemon_.get(), kSowlan, "/org/freedesktop/IBus/Engine/2", kEngine,
                        "ProcessKeyEvent", g_variant_new("(uuu)", 't', 20u, 0u));
  ASSERT_TRUE(key);
  // The same key that failed on the destroyed engine is now reported as handled; the comma is how
  // GVariant prints a tuple of one.
  EXPECT_EQ(key->print(), "(true,)");
}

}  // namespace
