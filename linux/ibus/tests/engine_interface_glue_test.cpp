// Every member of the engine interface answered as the daemon expects, its properties, its
// document, and the errors for what it does not have.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>

#include "linux/core/context_session.h"
#include "linux/core/runtime.h"
#include "linux/ibus/engine.h"
#include "linux/ibus/tests/bus_fixture.h"

namespace {

using namespace hoana::linux_ibus::testing;
using namespace std::chrono_literals;

// Spelled out instead of taken from bus_names, so the tests hold the names used on the wire even
// if the shared constants change.
constexpr char kEngine[] = "org.freedesktop.IBus.Engine";
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";
// Where the first engine made by the factory is expected; SetUp makes one for each test.
constexpr char kPath[] = "/org/freedesktop/IBus/Engine/1";

// The expected tail of the introspection document, compared byte for byte: indentation, the
// leading underscores of argument names, XML comments, the closing node tag and the final newline
// all count. An edit to the served text has to be repeated here. ActiveSurroundingText and FocusId
// are read-only and ContentType is write-only, and the replies in PropertiesTable follow from
// that.
constexpr char kEngineDocument[] = R"xml(  <interface name="org.freedesktop.IBus.Engine">
    <method name="ProcessKeyEvent">
      <arg name="keyval" type="u" direction="in"/>
      <arg name="keycode" type="u" direction="in"/>
      <arg name="state" type="u" direction="in"/>
      <arg type="b" direction="out"/>
    </method>
    <method name="SetCursorLocation">
      <arg name="_x" type="i" direction="in"/>
      <arg name="_y" type="i" direction="in"/>
      <arg name="_w" type="i" direction="in"/>
      <arg name="_h" type="i" direction="in"/>
    </method>
    <method name="ProcessHandWritingEvent">
      <arg name="_coordinates" type="ad" direction="in"/>
    </method>
    <method name="CancelHandWriting">
      <arg name="_n_strokes" type="u" direction="in"/>
    </method>
    <method name="SetCapabilities">
      <arg name="caps" type="u" direction="in"/>
    </method>
    <method name="PropertyActivate">
      <arg name="name" type="s" direction="in"/>
      <arg name="state" type="u" direction="in"/>
    </method>
    <method name="PropertyShow">
      <arg name="_name" type="s" direction="in"/>
    </method>
    <method name="PropertyHide">
      <arg name="_name" type="s" direction="in"/>
    </method>
    <method name="CandidateClicked">
      <arg name="index" type="u" direction="in"/>
      <arg name="_button" type="u" direction="in"/>
      <arg name="_state" type="u" direction="in"/>
    </method>
    <method name="FocusIn">
    </method>
    <method name="FocusInId">
      <arg name="_object_path" type="s" direction="in"/>
      <arg name="_client" type="s" direction="in"/>
    </method>
    <method name="FocusOut">
    </method>
    <method name="FocusOutId">
      <arg name="_object_path" type="s" direction="in"/>
    </method>
    <method name="Reset">
    </method>
    <method name="Enable">
    </method>
    <method name="Disable">
    </method>
    <method name="PageUp">
    </method>
    <method name="PageDown">
    </method>
    <method name="CursorUp">
    </method>
    <method name="CursorDown">
    </method>
    <method name="SetSurroundingText">
      <arg name="_text" type="v" direction="in"/>
      <arg name="_cursor_pos" type="u" direction="in"/>
      <arg name="_anchor_pos" type="u" direction="in"/>
    </method>
    <method name="PanelExtensionReceived">
      <arg name="_event" type="v" direction="in"/>
    </method>
    <method name="PanelExtensionRegisterKeys">
      <arg name="_data" type="v" direction="in"/>
    </method>
    <signal name="CommitText">
      <arg name="text" type="v"/>
    </signal>
    <signal name="UpdateAuxiliaryText">
      <arg name="text" type="v"/>
      <arg name="visible" type="b"/>
    </signal>
    <signal name="UpdateLookupTable">
      <arg name="table" type="v"/>
      <arg name="visible" type="b"/>
    </signal>
    <signal name="RegisterProperties">
      <arg name="props" type="v"/>
    </signal>
    <signal name="UpdateProperty">
      <arg name="prop" type="v"/>
    </signal>
    <signal name="ForwardKeyEvent">
      <arg name="keyval" type="u"/>
      <arg name="keycode" type="u"/>
      <arg name="state" type="u"/>
    </signal>
    <signal name="DeleteSurroundingText">
      <arg name="offset" type="i"/>
      <arg name="n_chars" type="u"/>
    </signal>
    <!--
     `false`: nothing in the key table reads the document.
     -->
    <property name="ActiveSurroundingText" type="b" access="read"/>
    <!--
     `(uu)` — the client's input purpose and hints. Only the purpose is
     read: `IBUS_INPUT_PURPOSE_PASSWORD` / `_PIN` turn composing off in the field.
     -->
    <property name="ContentType" type="(uu)" access="write">
      <annotation name="org.freedesktop.DBus.Property.EmitsChangedSignal" value="false"/>
    </property>
    <!--
     `false`: the daemon uses the plain `FocusIn` / `FocusOut` pair.
     -->
    <property name="FocusId" type="b" access="read"/>
  </interface>
  <interface name="org.freedesktop.IBus.Service">
    <!--
     Releases the engine's ownership and unregisters both interfaces.
     The unregistration runs on its own thread: an object cannot remove
     itself from inside one of its own method calls (the object server
     holds it for the call), and `Destroy` wants no reply body anyway.
     -->
    <method name="Destroy">
    </method>
  </interface>
</node>
)xml";

// Tests here reach an engine that the program's factory created, and only over the bus from the
// daemon's connection; they hold no pointer to the engine object.
class EngineInterfaceGlue : public ProgramOnBus {
 protected:
  void SetUp() override {
    ProgramOnBus::SetUp();
    // A skip or failed assertion in the base SetUp only returns from that function, so it has to
    // be checked here; otherwise CreateEngine would be called on a bus that may not have come up.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(call(daemon_.get(), kSowlan, kFactory, "org.freedesktop.IBus.Factory",
                     "CreateEngine", g_variant_new("(s)", "sowlan")));
  }
  CallResult engine(const char* method, GVariant* parameters = nullptr) {
    return call(daemon_.get(), kSowlan, kPath, kEngine, method, parameters);
  }
  // Goes to the same object as engine does, but the interface that owns the property is named
  // inside the parameters.
  CallResult properties(const char* method, GVariant* parameters) {
    return call(daemon_.get(), kSowlan, kPath, kProperties, method, parameters);
  }
};

// Gives success and failure one text form, so a table row can expect either: "(true,)" for a
// reply, or the error's name, a colon and its message.
std::string shown(const CallResult& reply) {
  return reply ? reply->print() : reply.error().name + ": " + reply.error().message;
}

// The rows follow the 23 methods of kEngineDocument in order, so a new method needs a row here as
// well. ProcessKeyEvent alone returns a value; the others reply with the empty tuple "()". The
// rows share one engine, so each runs in the state left by those before it.
TEST_F(EngineInterfaceGlue, EveryMemberAnswers) {
  // Has type v already, so its row passes it with @v as it is; a plain v would box it a second
  // time.
  GVariant* text = g_variant_new_variant(g_variant_new_string("x"));
  struct Case {
    const char* member;
    GVariant* parameters;
    std::string reply;
  };
  // Two doubles make one value of type ad; GLib copies them while building the array.
  const double strokes[] = {1.0, 2.0};
  const Case cases[] = {
      // The letter starts a composition.
      {"ProcessKeyEvent", g_variant_new("(uuu)", 97u, 30u, 0u), "(true,)"},
      {"SetCursorLocation", g_variant_new("(iiii)", 1, 2, 3, 4), "()"},
      {"ProcessHandWritingEvent",
       g_variant_new("(@ad)",
                     g_variant_new_fixed_array(G_VARIANT_TYPE_DOUBLE, strokes, 2, sizeof(double))),
       "()"},
      {"CancelHandWriting", g_variant_new("(u)", 1u), "()"},
      {"SetCapabilities", g_variant_new("(u)", 9u), "()"},
      {"PropertyActivate", g_variant_new("(su)", "InputMode", 0u), "()"},
      {"PropertyShow", g_variant_new("(s)", "InputMode"), "()"},
      {"PropertyHide", g_variant_new("(s)", "InputMode"), "()"},
      {"CandidateClicked", g_variant_new("(uuu)", 0u, 1u, 0u), "()"},
      {"FocusIn", nullptr, "()"},
      {"FocusInId", g_variant_new("(ss)", "/org/freedesktop/IBus/InputContext_1", "app"), "()"},
      {"FocusOut", nullptr, "()"},
      {"FocusOutId", g_variant_new("(s)", "/org/freedesktop/IBus/InputContext_1"), "()"},
      {"Reset", nullptr, "()"},
      {"Enable", nullptr, "()"},
      {"Disable", nullptr, "()"},
      {"PageUp", nullptr, "()"},
      {"PageDown", nullptr, "()"},
      {"CursorUp", nullptr, "()"},
      {"CursorDown", nullptr, "()"},
      {"SetSurroundingText", g_variant_new("(@vuu)", text, 0u, 0u), "()"},
      {"PanelExtensionReceived", g_variant_new("(v)", g_variant_new_uint32(0)), "()"},
      {"PanelExtensionRegisterKeys", g_variant_new("(v)", g_variant_new_uint32(0)), "()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    EXPECT_EQ(shown(engine(c.member, c.parameters)), c.reply);
  }
}

TEST_F(EngineInterfaceGlue, UnknownMembersAndWrongArguments) {
  // Member names are case-sensitive: reset is refused although Reset exists.
  EXPECT_EQ(shown(engine("reset")),
            "org.freedesktop.DBus.Error.UnknownMethod: Unknown method 'reset'");
  EXPECT_EQ(shown(engine("UpdatePreeditText")),
            "org.freedesktop.DBus.Error.UnknownMethod: Unknown method 'UpdatePreeditText'");
  // This and the next call use known methods with the wrong signature: one string where three
  // numbers belong, then a number where nothing does. Only the error's name is compared, so the
  // message is free to change.
  const auto wrong = engine("ProcessKeyEvent", g_variant_new("(s)", "a"));
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().name, "org.freedesktop.DBus.Error.InvalidArgs");
  const auto extra = engine("Reset", g_variant_new("(u)", 1u));
  ASSERT_FALSE(extra);
  EXPECT_EQ(extra.error().name, "org.freedesktop.DBus.Error.InvalidArgs");
  EXPECT_EQ(shown(properties("Frob", g_variant_new("(s)", kEngine))),
            "org.freedesktop.DBus.Error.UnknownMethod: Unknown method 'Frob'");
  // The engine still answers after all of that.
  EXPECT_EQ(shown(engine("ProcessKeyEvent", g_variant_new("(uuu)", 97u, 30u, 0u))), "(true,)");
}

// Access rules surface as UnknownProperty: ContentType is write-only, so Get refuses it and GetAll
// leaves it out, and FocusId is read-only, so Set refuses it. The service interface is known but
// has no properties, so GetAll gives an empty dictionary, while an interface the object lacks
// gives UnknownInterface.
TEST_F(EngineInterfaceGlue, PropertiesTable) {
  struct Case {
    const char* method;
    GVariant* parameters;
    std::string reply;
  };
  const std::string unknown = "org.freedesktop.DBus.Error.UnknownProperty: Unknown property ";
  // The message ends with the type found inside the variant: (s), (u), or s for a bare string.
  const std::string invalid =
      "org.freedesktop.DBus.Error.InvalidArgs: ContentType takes (uu), not ";
  // Replies are compared as printed text, so GetAll has to list FocusId before
  // ActiveSurroundingText. In "(@a{sv} {},)" GLib adds the type because an empty dictionary does
  // not show it.
  const Case cases[] = {
      {"Get", g_variant_new("(ss)", kEngine, "ActiveSurroundingText"), "(<false>,)"},
      {"Get", g_variant_new("(ss)", kEngine, "FocusId"), "(<false>,)"},
      {"Get", g_variant_new("(ss)", kEngine, "ContentType"), unknown + "'ContentType'"},
      {"Get", g_variant_new("(ss)", kEngine, "focusid"), unknown + "'focusid'"},
      {"GetAll", g_variant_new("(s)", kEngine),
       "({'FocusId': <false>, 'ActiveSurroundingText': <false>},)"},
      {"Set", g_variant_new("(ssv)", kEngine, "ContentType", g_variant_new("(uu)", 8u, 0u)), "()"},
      {"Set", g_variant_new("(ssv)", kEngine, "ContentType", g_variant_new("(s)", "x")),
       invalid + "(s)"},
      {"Set", g_variant_new("(ssv)", kEngine, "ContentType", g_variant_new("(u)", 8u)),
       invalid + "(u)"},
      {"Set", g_variant_new("(ssv)", kEngine, "ContentType", g_variant_new_string("x")),
       invalid + "s"},
      {"Set", g_variant_new("(ssv)", kEngine, "FocusId", g_variant_new_boolean(TRUE)),
       unknown + "'FocusId'"},
      {"Get", g_variant_new("(ss)", "org.freedesktop.IBus.Service", "Path"), unknown + "'Path'"},
      {"GetAll", g_variant_new("(s)", "org.freedesktop.IBus.Service"), "(@a{sv} {},)"},
      {"GetAll", g_variant_new("(s)", "org.example.Other"),
       "org.freedesktop.DBus.Error.UnknownInterface: Unknown interface 'org.example.Other'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(shown(properties(c.method, c.parameters)), c.reply);
  }
}

TEST_F(EngineInterfaceGlue, IntrospectionIsTheEngineAndServiceDocuments) {
  const std::string document = introspect(daemon_.get(), kSowlan, kPath);
  // Only the two ends of the document are checked; what lies between them may vary.
  EXPECT_TRUE(document.ends_with(kEngineDocument)) << document;
  EXPECT_TRUE(document.starts_with("<!DOCTYPE node")) << document;
}

// Records the serials that replies on the connection answer.
struct ReplyLog {
  // GDBus runs filters on its own worker thread while the test reads the set, so both sides take
  // the lock.
  std::mutex lock;
  std::set<guint32> answered;
};

// Sees messages in both directions and passes each one on; returning null would drop it and leave
// the test's own calls without an answer. Error replies are logged like normal returns, since
// either one answers a call.
GDBusMessage* record_replies(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                             gpointer data) {
  const auto type = g_dbus_message_get_message_type(message);
  if (incoming &&
      (type == G_DBUS_MESSAGE_TYPE_METHOD_RETURN || type == G_DBUS_MESSAGE_TYPE_ERROR)) {
    auto* log = static_cast<ReplyLog*>(data);
    std::lock_guard hold(log->lock);
    // The reply serial is the serial of the call being answered, which ties the reply to a message
    // the test sent.
    log->answered.insert(g_dbus_message_get_reply_serial(message));
  }
  return message;
}

TEST_F(EngineInterfaceGlue, NoReplyWhenNoneIsWanted) {
  ReplyLog log;
  const guint filter = g_dbus_connection_add_filter(daemon_.get(), record_replies, &log, nullptr);
  // Overwritten by each send, so it ends as Frob's serial. Serials on a connection go up by one
  // per message, and nothing else is sent between the two calls, so serial - 1 is PageDown's.
  guint32 serial = 0;
  // One member exists and one does not: neither a normal reply nor an error may come back.
  for (const char* member : {"PageDown", "Frob"}) {
    GDBusMessage* message = g_dbus_message_new_method_call(kSowlan, kPath, kEngine, member);
    g_dbus_message_set_flags(message, G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED);
    ASSERT_TRUE(g_dbus_connection_send_message(daemon_.get(), message,
                                               G_DBUS_SEND_MESSAGE_FLAGS_NONE, &serial, nullptr));
    // Sending does not take over the caller's reference, so it is dropped here.
    g_object_unref(message);
  }
  // Calls are answered in order: once this one is, the two before it have been handled.
  ASSERT_TRUE(engine("PageUp"));
  g_dbus_connection_remove_filter(daemon_.get(), filter);
  std::lock_guard hold(log.lock);
  EXPECT_FALSE(log.answered.contains(serial));
  EXPECT_FALSE(log.answered.contains(serial - 1));
}

}  // namespace

namespace {

// Calls set_content_type directly on an engine built without a bus, so both the return value and
// the flag can be checked after each write.
TEST(EngineContentType, PasswordAndPinPurposesTurnThePasswordFlagOn) {
  // A runtime without user directories: the flag lives in the session, which needs one.
  hoana::linux_ibus::engine::Engine engine(
      kPath,
      hoana::linux_ibus::engine::adapt(
          hoana::linux_core::runtime::Runtime::from_directories(std::nullopt, "no-dictionaries")),
      1, std::make_shared<hoana::linux_ibus::engine::Registrations>(),
      &hoana::linux_core::session::press);
  // The flag follows the purpose when the shape is right and keeps its value when it is not: 8 on,
  // 0 off, 9 on, a string refused and still on, 10 off, then a lone 8 refused and still off.
  struct Case {
    GVariant* value;
    bool accepted;
    bool password;
  };
  // In order: each case starts from the flag the one before left.
  const Case cases[] = {
      {g_variant_new("(uu)", 8u, 0u), true, true},   {g_variant_new("(uu)", 0u, 0u), true, false},
      {g_variant_new("(uu)", 9u, 123u), true, true}, {g_variant_new("(s)", "x"), false, true},
      {g_variant_new("(uu)", 10u, 0u), true, false}, {g_variant_new("(u)", 8u), false, false},
  };
  for (const Case& c : cases) {
    const Variant value(c.value);
    // Printed with type annotations, so a failure shows the exact shape. SCOPED_TRACE copies the
    // text, which is why it can be freed right after.
    gchar* shown = g_variant_print(value.get(), TRUE);
    SCOPED_TRACE(shown);
    g_free(shown);
    EXPECT_EQ(engine.set_content_type(value.get()), c.accepted);
    EXPECT_EQ(engine.session()->state().password_field, c.password);
  }
}

}  // namespace
