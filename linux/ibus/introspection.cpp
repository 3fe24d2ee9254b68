/*
 * Builds the XML that describes the program's D-Bus interfaces and parses it into the structures
 * GDBus registers objects with. The engine's methods and signals come from a table, and the other
 * documents are written out directly. The same document functions feed both the parsed
 * descriptions and the text returned to Introspect, so a change to a method reaches both. Parsing
 * happens on first use, and a document that doesn't parse ends the process.
 */
#include "linux/ibus/introspection.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "linux/ibus/bus_names.h"

namespace hoana::linux_ibus::introspection {

namespace {

struct Arg {
  const char* name;  // null for an unnamed result
  const char* type;
};

// The result is kept apart from the arguments because it is written without a name and with
// direction "out". A null result means the method returns nothing, and the signals leave it null.
struct Member {
  enum class Kind { Method, Signal } kind;
  const char* name;
  std::vector<Arg> args;
  const char* result = nullptr;  // a method's one unnamed result type
};

// The engine interface in its published order; names with "_" are decoded and not used.
const std::vector<Member>& engine_members() {
  using K = Member::Kind;
  // The order here is the order in the published document. The type strings are what GDBus checks
  // incoming arguments against, so a change here must be matched by the code that unpacks them. A
  // new method also needs a row in the routing table, or route() will return false for it.
  static const std::vector<Member> members = {
      {K::Method, "ProcessKeyEvent", {{"keyval", "u"}, {"keycode", "u"}, {"state", "u"}}, "b"},
      {K::Method, "SetCursorLocation", {{"_x", "i"}, {"_y", "i"}, {"_w", "i"}, {"_h", "i"}}},
      {K::Method, "ProcessHandWritingEvent", {{"_coordinates", "ad"}}},
      {K::Method, "CancelHandWriting", {{"_n_strokes", "u"}}},
      {K::Method, "SetCapabilities", {{"caps", "u"}}},
      {K::Method, "PropertyActivate", {{"name", "s"}, {"state", "u"}}},
      {K::Method, "PropertyShow", {{"_name", "s"}}},
      {K::Method, "PropertyHide", {{"_name", "s"}}},
      {K::Method, "CandidateClicked", {{"index", "u"}, {"_button", "u"}, {"_state", "u"}}},
      {K::Method, "FocusIn", {}},
      {K::Method, "FocusInId", {{"_object_path", "s"}, {"_client", "s"}}},
      {K::Method, "FocusOut", {}},
      {K::Method, "FocusOutId", {{"_object_path", "s"}}},
      {K::Method, "Reset", {}},
      {K::Method, "Enable", {}},
      {K::Method, "Disable", {}},
      {K::Method, "PageUp", {}},
      {K::Method, "PageDown", {}},
      {K::Method, "CursorUp", {}},
      {K::Method, "CursorDown", {}},
      {K::Method,
       "SetSurroundingText",
       {{"_text", "v"}, {"_cursor_pos", "u"}, {"_anchor_pos", "u"}}},
      {K::Method, "PanelExtensionReceived", {{"_event", "v"}}},
      {K::Method, "PanelExtensionRegisterKeys", {{"_data", "v"}}},
      {K::Signal, "CommitText", {{"text", "v"}}},
      {K::Signal, "UpdateAuxiliaryText", {{"text", "v"}, {"visible", "b"}}},
      {K::Signal, "UpdateLookupTable", {{"table", "v"}, {"visible", "b"}}},
      {K::Signal, "RegisterProperties", {{"props", "v"}}},
      {K::Signal, "UpdateProperty", {{"prop", "v"}}},
      {K::Signal, "ForwardKeyEvent", {{"keyval", "u"}, {"keycode", "u"}, {"state", "u"}}},
      {K::Signal, "DeleteSurroundingText", {{"offset", "i"}, {"n_chars", "u"}}},
  };
  return members;
}

// Collects indented lines of XML. The level given at construction shifts the whole document, so
// callers state depths relative to the interface element.
class Writer {
 public:
  explicit Writer(int level) : base_(level) {}
  void line(int depth, std::string_view text) {
    // Two spaces per step, counted from the base level: with level 1, an argument at depth 2 is
    // indented by 2 * (1 + 2) = 6 spaces.
    out_.append(static_cast<std::size_t>(2 * (base_ + depth)), ' ');
    out_.append(text);
    out_.push_back('\n');
  }
  // The opening and closing marks get lines of their own. XML forbids a double hyphen inside a
  // comment, so the text passed in must not contain one.
  void comment(int depth, std::initializer_list<std::string_view> lines) {
    line(depth, "<!--");
    for (std::string_view text : lines) line(depth, text);
    line(depth, " -->");
  }
  // Moves the text out, so it is the last call on a Writer.
  std::string take() { return std::move(out_); }

 private:
  int base_;
  std::string out_;
};

// The value goes in as it stands, with no XML escaping. It must not contain a double quote, an
// ampersand or a less-than sign; the names and type strings in the member table have none.
std::string quoted(std::string_view name, std::string_view value) {
  return std::string(name) + "=\"" + std::string(value) + "\"";
}

// ProcessKeyEvent, for example, becomes a method element with three "in" arguments, keyval,
// keycode and state, followed by an unnamed "out" argument of type "b". A member without
// arguments, such as FocusIn, still gets its opening and closing lines.
void write_member(Writer& w, const Member& m) {
  const bool method = m.kind == Member::Kind::Method;
  const std::string element = method ? "method" : "signal";
  w.line(1, "<" + element + " " + quoted("name", m.name) + ">");
  for (const Arg& a : m.args) {
    std::string arg = "<arg " + quoted("name", a.name) + " " + quoted("type", a.type);
    // Direction is written for methods alone: a signal's arguments can only go out, so they need
    // none.
    if (method) arg += " " + quoted("direction", "in");
    w.line(2, arg + "/>");
  }
  if (m.result)
    w.line(2, "<arg " + quoted("type", m.result) + " " + quoted("direction", "out") + "/>");
  w.line(1, "</" + element + ">");
}

// The descriptions are built from the program's own constants, not from input, so a failure here
// is a mistake in the text and there is nothing to recover.
[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "the %s description does not parse\n", what);
  std::abort();
}

// Kept for the life of the process, like every registration that points into it.
GDBusNodeInfo* parsed(const std::string& document, const char* name) {
  // The interface documents have no root element, and GDBus requires a node element there, so one
  // is wrapped around them for parsing. The null error argument means the parser's own message is
  // not kept.
  GDBusNodeInfo* node =
      g_dbus_node_info_new_for_xml(("<node>\n" + document + "</node>\n").c_str(), nullptr);
  // The lookup also catches a document that parses but names another interface than expected. It
  // ensures that the node has at least one interface, which the accessors below rely on when they
  // take the first.
  if (node == nullptr || g_dbus_node_info_lookup_interface(node, name) == nullptr) broken(name);
  return node;
}

// Written by hand at the indentation of level 1, to line up with the generated documents in
// node_document(). The interface name is spelled out here and again in the constant it is parsed
// with, and the two must agree.
constexpr char kPropertiesDocument[] = R"(  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get">
      <arg type="s" name="interface_name" direction="in"/>
      <arg type="s" name="property_name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="GetAll">
      <arg type="s" name="interface_name" direction="in"/>
      <arg type="a{sv}" name="properties" direction="out"/>
    </method>
    <method name="Set">
      <arg type="s" name="interface_name" direction="in"/>
      <arg type="s" name="property_name" direction="in"/>
      <arg type="v" name="value" direction="in"/>
    </method>
    <signal name="PropertiesChanged">
      <arg type="s" name="interface_name"/>
      <arg type="a{sv}" name="changed_properties"/>
      <arg type="as" name="invalidated_properties"/>
    </signal>
  </interface>
)";

constexpr char kIntrospectableDocument[] =
    R"(  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect">
      <arg type="s" name="xml_data" direction="out"/>
    </method>
  </interface>
)";

// Appears in the Introspect answer only: it has no parsed description here, and info_of() returns
// null for its name.
constexpr char kPeerDocument[] = R"(  <interface name="org.freedesktop.DBus.Peer">
    <method name="Ping"/>
    <method name="GetMachineId">
      <arg type="s" name="machine_uuid" direction="out"/>
    </method>
  </interface>
)";

}  // namespace

// CreateEngine takes the engine's name and returns an object path, type "o", which the factory's
// "(o)" reply has to match.
std::string factory_document(int level) {
  Writer w(level);
  w.line(0, "<interface " + quoted("name", bus_names::kFactoryInterface) + ">");
  w.line(1, "<method name=\"CreateEngine\">");
  w.line(2, "<arg name=\"name\" type=\"s\" direction=\"in\"/>");
  w.line(2, "<arg type=\"o\" direction=\"out\"/>");
  w.line(1, "</method>");
  w.line(0, "</interface>");
  return w.take();
}

std::string engine_document(int level) {
  Writer w(level);
  w.line(0, "<interface " + quoted("name", bus_names::kEngineInterface) + ">");
  // Methods and signals come from the table, while the properties after them are written out line
  // by line, since Member has no kind for them.
  for (const Member& m : engine_members()) write_member(w, m);
  w.comment(1, {" `false`: nothing in the key table reads the document."});
  w.line(1, "<property name=\"ActiveSurroundingText\" type=\"b\" access=\"read\"/>");
  w.comment(1, {" `(uu)` — the client's input purpose and hints. Only the purpose is",
                " read: `IBUS_INPUT_PURPOSE_PASSWORD` / `_PIN` turn composing off in the field."});
  w.line(1, "<property name=\"ContentType\" type=\"(uu)\" access=\"write\">");
  // This standard annotation tells clients that a change to the property is not announced through
  // PropertiesChanged.
  w.line(2,
         "<annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" value=\"false\"/>");
  w.line(1, "</property>");
  w.comment(1, {" `false`: the daemon uses the plain `FocusIn` / `FocusOut` pair."});
  w.line(1, "<property name=\"FocusId\" type=\"b\" access=\"read\"/>");
  w.line(0, "</interface>");
  return w.take();
}

std::string service_document(int level) {
  Writer w(level);
  w.line(0, "<interface " + quoted("name", bus_names::kServiceInterface) + ">");
  w.comment(1, {" Releases the engine's ownership and unregisters both interfaces.",
                " The unregistration runs on its own thread: an object cannot remove",
                " itself from inside one of its own method calls (the object server",
                " holds it for the call), and `Destroy` wants no reply body anyway."});
  w.line(1, "<method name=\"Destroy\">");
  w.line(1, "</method>");
  w.line(0, "</interface>");
  return w.take();
}

// The three standard interfaces come first, then the given documents in the caller's order. The
// text is copied into the result, so the views need to last only for the call.
std::string node_document(std::initializer_list<std::string_view> documents) {
  std::string out =
      "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n"
      "<node>\n";
  out += kPropertiesDocument;
  out += kIntrospectableDocument;
  out += kPeerDocument;
  for (std::string_view document : documents) out += document;
  out += "</node>\n";
  return out;
}

// The static is set on the first call, and C++ lets one thread do it while others wait. The
// document holds a single interface, so the first entry is the one that was checked by name. The
// accessors below work the same way.
GDBusInterfaceInfo* factory_info() {
  static GDBusNodeInfo* const node = parsed(factory_document(1), bus_names::kFactoryInterface);
  return node->interfaces[0];
}

GDBusInterfaceInfo* engine_info() {
  static GDBusNodeInfo* const node = parsed(engine_document(1), bus_names::kEngineInterface);
  return node->interfaces[0];
}

GDBusInterfaceInfo* service_info() {
  static GDBusNodeInfo* const node = parsed(service_document(1), bus_names::kServiceInterface);
  return node->interfaces[0];
}

GDBusInterfaceInfo* properties_info() {
  static GDBusNodeInfo* const node = parsed(kPropertiesDocument, bus_names::kPropertiesInterface);
  return node->interfaces[0];
}

GDBusInterfaceInfo* introspectable_info() {
  static GDBusNodeInfo* const node =
      parsed(kIntrospectableDocument, bus_names::kIntrospectableInterface);
  return node->interfaces[0];
}

// Building the list calls all five accessors, so the first lookup parses every description, and a
// broken one aborts the process even when another name was asked for.
GDBusInterfaceInfo* info_of(std::string_view name) {
  for (GDBusInterfaceInfo* info :
       {factory_info(), engine_info(), service_info(), properties_info(), introspectable_info()}) {
    if (name == info->name) return info;
  }
  return nullptr;
}

}  // namespace hoana::linux_ibus::introspection
