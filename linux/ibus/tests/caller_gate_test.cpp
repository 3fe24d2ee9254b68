// Only the daemon reaches the factory and the engines; anyone may still introspect them.
#include "linux/ibus/caller_gate.h"

#include <gtest/gtest.h>

#include "linux/ibus/tests/bus_fixture.h"

namespace {

using namespace hoana::linux_ibus::testing;

// The path the refusal cases aim at; it has an engine only after the daemon's CreateEngine has
// succeeded, so that call comes before the case table.
constexpr char kPath[] = "/org/freedesktop/IBus/Engine/1";

TEST(CallerGate, DaemonNames) {
  struct Case {
    const char* sender;
    const char* owner;
    bool allowed;
  };
  // The two well-known names pass even with an empty owner; another sender must equal a non-empty
  // owner, so ":1.8" fails against ":1.7". The row with both strings empty guards against a plain
  // equality test, which would let it through, and the Sowlan row against a prefix match on
  // "org.freedesktop.IBus".
  const Case cases[] = {
      {"org.freedesktop.DBus", "", true},
      {"org.freedesktop.IBus", "", true},
      {":1.7", ":1.7", true},
      {":1.8", ":1.7", false},
      {":1.8", "", false},
      {"", "", false},
      {nullptr, ":1.7", false},
      {"org.freedesktop.IBus.Sowlan", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sender ? c.sender : "(none)");
    EXPECT_EQ(hoana::linux_ibus::caller_gate::is_daemon(c.sender, c.owner), c.allowed);
  }
}

class CallerGateOnBus : public ProgramOnBus {
 protected:
  void SetUp() override {
    ProgramOnBus::SetUp();
    // A skip or a failed assertion in the base SetUp returns only from that function, so it has to
    // be checked here before bus_ is used.
    if (IsSkipped() || HasFatalFailure()) return;
    intruder_ = bus_.connect();
    ASSERT_TRUE(intruder_);
  }

  // A second connection has its own unique name, which the bus puts on its calls as the sender;
  // that is what tells it from daemon_.
  Object<GDBusConnection> intruder_;
};

// The same CreateEngine call is first refused to the intruder and then granted to the daemon, so
// the refusal can only come from who is calling. The engine made by the second call is the target
// of most later cases.
TEST_F(CallerGateOnBus, IntrudersAreRefused) {
  const auto intruding = call(intruder_.get(), kSowlan, kFactory, "org.freedesktop.IBus.Factory",
                              "CreateEngine", g_variant_new("(s)", "sowlan"));
  ASSERT_FALSE(intruding);
  EXPECT_EQ(intruding.error().name, "org.freedesktop.DBus.Error.AccessDenied");
  ASSERT_TRUE(call(daemon_.get(), kSowlan, kFactory, "org.freedesktop.IBus.Factory", "CreateEngine",
                   g_variant_new("(s)", "sowlan")));

  struct Case {
    const char* path;
    const char* interface_name;
    const char* method;
    GVariant* parameters;
  };
  // Frob and Engine/9 name a method and a path that do not exist. They must still give
  // AccessDenied rather than an unknown-method or unknown-object error, so the caller is judged
  // before the target is looked up.
  const Case cases[] = {
      {kPath, "org.freedesktop.IBus.Engine", "ProcessKeyEvent",
       g_variant_new("(uuu)", 97u, 30u, 0u)},
      {kPath, "org.freedesktop.IBus.Engine", "FocusIn", nullptr},
      {kPath, "org.freedesktop.IBus.Engine", "Frob", nullptr},
      {kPath, "org.freedesktop.IBus.Service", "Destroy", nullptr},
      {kPath, "org.freedesktop.DBus.Properties", "Set",
       g_variant_new("(ssv)", "org.freedesktop.IBus.Engine", "ContentType",
                     g_variant_new("(uu)", 8u, 0u))},
      {kPath, "org.freedesktop.DBus.Properties", "GetAll",
       g_variant_new("(s)", "org.freedesktop.IBus.Engine")},
      {"/org/freedesktop/IBus/Engine/9", "org.freedesktop.IBus.Engine", "Reset", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    const auto refused =
        call(intruder_.get(), kSowlan, c.path, c.interface_name, c.method, c.parameters);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().name, "org.freedesktop.DBus.Error.AccessDenied");
  }
  // A call that names no interface is refused too.
  GDBusMessage* bare = g_dbus_message_new_method_call(kSowlan, kPath, nullptr, "ProcessKeyEvent");
  g_dbus_message_set_body(bare, g_variant_new("(uuu)", 97u, 30u, 0u));
  // GLib's ordinary call functions require an interface name, so this message is built and sent by
  // hand. An error reply comes back as a message too; null would mean that no reply came within
  // the 2000 ms.
  GDBusMessage* reply = g_dbus_connection_send_message_with_reply_sync(
      intruder_.get(), bare, G_DBUS_SEND_MESSAGE_FLAGS_NONE, 2000, nullptr, nullptr, nullptr);
  ASSERT_NE(reply, nullptr);
  EXPECT_STREQ(g_dbus_message_get_error_name(reply), "org.freedesktop.DBus.Error.AccessDenied");
  g_object_unref(reply);
  g_object_unref(bare);
  // The engine is still there for the daemon, and introspection stays open to anyone.
  EXPECT_TRUE(call(daemon_.get(), kSowlan, kPath, "org.freedesktop.IBus.Engine", "Reset"));
  EXPECT_TRUE(
      call(intruder_.get(), kSowlan, kPath, "org.freedesktop.DBus.Introspectable", "Introspect"));
  EXPECT_TRUE(call(intruder_.get(), kSowlan, kFactory, "org.freedesktop.DBus.Peer", "Ping"));
}

TEST_F(CallerGateOnBus, ALaterOwnerOfTheDaemonNameIsNotTheDaemon) {
  // The program trusts whoever owned the name when it started, not whoever takes it later.
  ASSERT_TRUE(call(daemon_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                   "org.freedesktop.DBus", "ReleaseName",
                   g_variant_new("(s)", "org.freedesktop.IBus")));
  // Flag 4 is D-Bus's do-not-queue, so the daemon has to release the name first: while it was
  // held, this request would fail instead of waiting its turn.
  ASSERT_TRUE(request_name(intruder_.get(), "org.freedesktop.IBus", 4u));
  const auto refused = call(intruder_.get(), kSowlan, kFactory, "org.freedesktop.IBus.Factory",
                            "CreateEngine", g_variant_new("(s)", "sowlan"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().name, "org.freedesktop.DBus.Error.AccessDenied");
}

}  // namespace
