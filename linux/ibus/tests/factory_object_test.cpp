// The factory as the daemon meets it: engine numbers, refused names, its description and its
// (absent) properties; and a registration that fails halfway.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "linux/ibus/introspection.h"
#include "linux/ibus/tests/bus_fixture.h"

namespace {

using namespace hoana::linux_ibus::testing;
using namespace std::chrono_literals;

// Folds both outcomes into one string, so a table of cases can expect either an object path or an
// error. A failure reads "error <name>: <message>". The "&o" format lends a pointer into the reply
// instead of copying, so the path must become a std::string here, while the reply is still alive.
std::string path_of(const CallResult& reply) {
  if (!reply) return "error " + reply.error().name + ": " + reply.error().message;
  const gchar* path = nullptr;
  g_variant_get(reply->get(), "(&o)", &path);
  return path;
}

// The destination is a parameter because the tests reach a factory both by its well-known name and
// by the unique name of a server inside the test.
CallResult create(GDBusConnection* daemon, const char* destination, const char* name) {
  return call(daemon, destination, kFactory, "org.freedesktop.IBus.Factory", "CreateEngine",
              g_variant_new("(s)", name));
}

class FactoryObject : public ProgramOnBus {
 protected:
  CallResult create_engine(const char* name) { return create(daemon_.get(), kSowlan, name); }
};

// The rows run in order against one factory and depend on each other: the numbers count successful
// calls only. The two refusals before the first "sowlan" leave it number 1, and the refusal of
// "sowlan " with its trailing space leaves the next one number 2. A row added or moved shifts the
// paths expected after it.
TEST_F(FactoryObject, NumbersEnginesAndRefusesOtherNames) {
  struct Case {
    const char* name;
    std::string expected;
  };
  const Case cases[] = {
      {"Sowlan", "error org.freedesktop.DBus.Error.Failed: Cannot find engine Sowlan"},
      {"", "error org.freedesktop.DBus.Error.Failed: Cannot find engine "},
      {"sowlan", "/org/freedesktop/IBus/Engine/1"},
      {"sowlan ", "error org.freedesktop.DBus.Error.Failed: Cannot find engine sowlan "},
      {"sowlan", "/org/freedesktop/IBus/Engine/2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(path_of(create_engine(c.name)), c.expected);
  }
  // A destroyed engine's number is not handed out again.
  ASSERT_TRUE(call(daemon_.get(), kSowlan, "/org/freedesktop/IBus/Engine/1",
                   "org.freedesktop.IBus.Service", "Destroy"));
  // Engine 2 still lives and 1 has just gone, so a factory that reused the lowest free number
  // would answer 1 here.
  EXPECT_EQ(path_of(create_engine("sowlan")), "/org/freedesktop/IBus/Engine/3");

  // Neither a wrong argument type nor an unknown method may use up a number; the last check shows
  // it, where 4 follows 3.
  const auto wrong = call(daemon_.get(), kSowlan, kFactory, "org.freedesktop.IBus.Factory",
                          "CreateEngine", g_variant_new("(u)", 1u));
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().name, "org.freedesktop.DBus.Error.InvalidArgs");
  const auto unknown = call(daemon_.get(), kSowlan, kFactory, "org.freedesktop.IBus.Factory",
                            "DestroyEngine", g_variant_new("(s)", "sowlan"));
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().name, "org.freedesktop.DBus.Error.UnknownMethod");
  EXPECT_EQ(unknown.error().message, "Unknown method 'DestroyEngine'");
  EXPECT_EQ(path_of(create_engine("sowlan")), "/org/freedesktop/IBus/Engine/4");
}

TEST_F(FactoryObject, HasNoProperties) {
  const char* properties = "org.freedesktop.DBus.Properties";
  const auto get = call(daemon_.get(), kSowlan, kFactory, properties, "Get",
                        g_variant_new("(ss)", "org.freedesktop.IBus.Factory", "Name"));
  ASSERT_FALSE(get);
  EXPECT_EQ(get.error().name, "org.freedesktop.DBus.Error.UnknownProperty");
  EXPECT_EQ(get.error().message, "Unknown property 'Name'");
  const auto set = call(
      daemon_.get(), kSowlan, kFactory, properties, "Set",
      g_variant_new("(ssv)", "org.freedesktop.IBus.Factory", "Name", g_variant_new_string("x")));
  ASSERT_FALSE(set);
  EXPECT_EQ(set.error().name, "org.freedesktop.DBus.Error.UnknownProperty");
  // Asking for all properties is not an error for an interface that has none: the answer is an
  // empty dictionary. GVariant prints its type, @a{sv}, because an empty container does not show
  // it.
  const auto all = call(daemon_.get(), kSowlan, kFactory, properties, "GetAll",
                        g_variant_new("(s)", "org.freedesktop.IBus.Factory"));
  ASSERT_TRUE(all);
  EXPECT_EQ(all->print(), "(@a{sv} {},)");
  // The object path is the factory's, but the interface named in the argument is not served there,
  // so this must be an error and not another empty dictionary.
  const auto elsewhere = call(daemon_.get(), kSowlan, kFactory, properties, "GetAll",
                              g_variant_new("(s)", "org.freedesktop.IBus.Engine"));
  ASSERT_FALSE(elsewhere);
  EXPECT_EQ(elsewhere.error().name, "org.freedesktop.DBus.Error.UnknownInterface");
}

TEST_F(FactoryObject, IntrospectionIsTheFactoryDocument) {
  const std::string document = introspect(daemon_.get(), kSowlan, kFactory);
  // The interface is matched as one block, indentation included, so a further method, a renamed
  // argument or an added annotation inside it fails the test.
  EXPECT_NE(document.find("  <interface name=\"org.freedesktop.IBus.Factory\">\n"
                          "    <method name=\"CreateEngine\">\n"
                          "      <arg name=\"name\" type=\"s\" direction=\"in\"/>\n"
                          "      <arg type=\"o\" direction=\"out\"/>\n"
                          "    </method>\n"
                          "  </interface>\n"),
            std::string::npos)
      << document;
  EXPECT_EQ(document.find("<!--"), std::string::npos);
  EXPECT_TRUE(document.ends_with("</node>\n"));
}

// Creating an engine puts more than one interface on its path. The test makes the Service one
// fail, then checks that the caller gets an error, that nothing is left at the path, and that the
// next engine works.
TEST_F(FactoryObject, AServiceRefusedTakesTheEngineDown) {
  auto runtime = std::make_shared<RecordingRuntime>();
  // The server runs inside the test so that its own connection is at hand: the path has to be
  // occupied on that same connection, before the first engine is asked for.
  InProcessServer server(bus_, runtime, g_dbus_connection_get_unique_name(daemon_.get()));
  ASSERT_TRUE(server.connection());
  // Something else already serves the Service interface where engine 1 would go.
  static const GDBusInterfaceVTable nothing = {};
  // GDBus lets one path carry several interfaces but refuses the same interface twice. So the
  // Service interface cannot be registered at engine 1's path, while the Engine interface still
  // could be.
  const guint taken = g_dbus_connection_register_object(
      server.connection(), "/org/freedesktop/IBus/Engine/1",
      hoana::linux_ibus::introspection::service_info(), &nothing, nullptr, nullptr, nullptr);
  ASSERT_NE(taken, 0u);
  const char* unique = server.unique_name().c_str();

  // Addressed by unique name, since the well-known name belongs to the fixture's program, whose
  // factory has no such obstacle.
  const auto refused = create(daemon_.get(), unique, "sowlan");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().name, "org.freedesktop.DBus.Error.Failed");
  EXPECT_NE(refused.error().message.find("/org/freedesktop/IBus/Engine/1"), std::string::npos)
      << refused.error().message;
  // The engine interface did not stay behind at the path.
  const auto key =
      call(daemon_.get(), unique, "/org/freedesktop/IBus/Engine/1", "org.freedesktop.IBus.Engine",
           "ProcessKeyEvent", g_variant_new("(uuu)", 97u, 30u, 0u));
  // The arguments have the right types, so this error cannot come from them: GDBus found no Engine
  // interface at the path, although the path itself exists through the object registered above.
  ASSERT_FALSE(key);
  EXPECT_EQ(key.error().name, "org.freedesktop.DBus.Error.UnknownMethod");
  // Number and token stay spent: the next engine is 2, with token 2.
  EXPECT_EQ(path_of(create(daemon_.get(), unique, "sowlan")), "/org/freedesktop/IBus/Engine/2");
  ASSERT_TRUE(call(daemon_.get(), unique, "/org/freedesktop/IBus/Engine/2",
                   "org.freedesktop.IBus.Service", "Destroy"));
  // The list holds exactly one token. The refused engine's token 1 does not appear in it, neither
  // from the failure nor later.
  EXPECT_EQ(runtime->released(), std::vector<std::uint64_t>{2});
  // Removed while the server, and with it the connection that the id belongs to, is still alive.
  g_dbus_connection_unregister_object(server.connection(), taken);
}

}  // namespace

namespace {

// Does without the fixture because the obstacle must be on disk before the program starts.
TEST(ProgramStart, AConfigurationDirectoryThatCannotBeMadeStillServes) {
  PrivateBus bus;
  if (!bus.missing().empty()) GTEST_SKIP() << bus.missing();
  auto daemon = bus.connect();
  ASSERT_TRUE(daemon);
  ASSERT_TRUE(request_name(daemon.get(), "org.freedesktop.IBus", 4u));
  // A file where the program's configuration directory would go.
  const auto root = bus.dir() / "blocked";
  // Only the parent directory is made; the name below it is then taken by a regular file, so
  // creating a directory of that name fails.
  std::filesystem::create_directories(root / "config");
  std::ofstream(root / "config" / "sowlan") << "not a directory";

  EngineProgram program(bus, "blocked");
  // The factory can be called by its well-known name only once the program owns it, so the wait
  // comes before the first call.
  ASSERT_TRUE(wait_for_owner(daemon.get(), kSowlan)) << program.err();
  EXPECT_EQ(path_of(create(daemon.get(), kSowlan, "sowlan")), "/org/freedesktop/IBus/Engine/1");
  // The obstacle is left as it was, the data directory is still made, and nothing is written to
  // the error output: one failed directory stops neither the other nor the start.
  EXPECT_TRUE(std::filesystem::is_regular_file(root / "config" / "sowlan"));
  EXPECT_TRUE(std::filesystem::is_directory(root / "data" / "sowlan"));
  EXPECT_EQ(program.err(), "");
}

}  // namespace
