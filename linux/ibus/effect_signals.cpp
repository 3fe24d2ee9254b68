/*
 * Turns effects from the session layer into signals on the bus. apply_effects visits each effect
 * with Send, which builds the arguments and passes them to Emitter::send; the update functions end
 * in the same call. An Emitter fixes the object path and the destination for its signals. It may
 * also carry an engine's kept values, and then messages are copied from templates and parts of the
 * arguments can be reused between calls.
 */
#include "linux/ibus/effect_signals.h"

#include <algorithm>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "engine/text/utf8.h"
#include "linux/core/context_session.h"
#include "linux/ibus/bus_names.h"
#include "linux/ibus/property_menu.h"
#include "linux/ibus/reuse.h"

namespace hoana::linux_ibus::engine {

namespace {

namespace emits = linux_core::executor::emits;

// The IBus preedit mode that commits a preedit still shown when the context loses focus.
constexpr std::uint32_t kCommitOnFocusLoss = 1;

// A signal's arguments as a new tuple; the fields are new values or shared ones. Built without a
// format string, which GLib would parse at every signal.
GVariant* body(std::initializer_list<GVariant*> fields) {
  (void)reuse::constants();  // the layouts it keeps, from the first signal on
  // The new tuple is floating and takes over any floating field; a field that is already owned
  // elsewhere gains a reference instead. The caller must pass the result to something that sinks
  // it.
  return g_variant_new_tuple(fields.begin(), fields.size());
}

// The one argument of a signal that carries a serialisable.
GVariant* boxed(const wire::Variant& value) { return body({g_variant_new_variant(value.get())}); }

// Counts code points by skipping UTF-8 continuation bytes: "né" is three bytes but two characters.
// The underline is measured in this unit, so a byte count would run past the end of the text.
std::uint32_t characters(std::string_view text) {
  return static_cast<std::uint32_t>(std::count_if(
      text.begin(), text.end(), [](char byte) { return !text::utf8::is_continuation(byte); }));
}

// std::visit needs an overload for each alternative of the effect type, so a new kind of effect
// does not compile until it is handled here.
struct Send {
  const Emitter& emitter;
  const linux_core::session::ContextSession* session;

  void operator()(const emits::Preedit& preedit) const {
    update_preedit_text(emitter, preedit_text(preedit.text, emitter.kept()), preedit.caret, true);
  }
  void operator()(const emits::HidePreedit&) const {
    // Hiding uses the same signal as showing, with an empty text, the cursor at 0 and visible set
    // to false.
    update_preedit_text(emitter, wire::text(""), 0, false);
  }
  void operator()(const emits::Commit& commit) const {
    emitter.send("CommitText", boxed(wire::text(commit.text)));
  }
  void operator()(const emits::DeleteSurrounding& surrounding) const {
    emitter.send("DeleteSurroundingText",
                 body({wire::int32(surrounding.offset), wire::uint32(surrounding.count)}));
  }
  void operator()(const emits::ShowTable& shown) const {
    // The temporary that owns the arguments lives until the end of the full expression, so the
    // pointer stays valid for the whole of send.
    emitter.send("UpdateLookupTable", shown_table_arguments(shown.table, emitter.kept()).get());
  }
  void operator()(const emits::HideTable&) const {
    update_lookup_table(emitter, wire::hidden_table(), false);
  }
  void operator()(const emits::StatusChanged&) const {
    if (session != nullptr) update_property(emitter, property_menu(session->menu()).input_mode);
  }
  void operator()(const emits::ShowModeInfo&) const {}
};

}  // namespace

Emitter::Emitter(GDBusConnection* connection, std::string path, std::string destination,
                 reuse::KeptValues* kept)
    : connection_(glib::Object<GDBusConnection>::share(connection)),
      path_(std::move(path)),
      destination_(std::move(destination)),
      kept_(kept) {
  // A destination left empty means broadcast. A unique name such as ":1.7" is kept, and the
  // signals then go to that peer alone.
  if (destination_ == bus_names::kBusDriverName || destination_ == bus_names::kDaemonName)
    destination_.clear();
}

Emitter Emitter::for_call(GDBusMethodInvocation* invocation, reuse::KeptValues* kept) {
  const gchar* sender = g_dbus_method_invocation_get_sender(invocation);
  // A connection without a message bus gives no sender; the empty string stands in for it, because
  // a std::string cannot be built from null.
  return Emitter(g_dbus_method_invocation_get_connection(invocation),
                 g_dbus_method_invocation_get_object_path(invocation), sender ? sender : "", kept);
}

bool Emitter::send(const char* member, GVariant* arguments) const {
  // Taken over here, so a refused signal leaks nothing.
  const glib::Variant held(arguments);
  glib::Object<GDBusMessage> message;
  if (kept_ != nullptr) {
    // The template itself is never sent: sending gives a message its serial and locks it, so each
    // signal goes out as a copy. If there is no template or the copy fails, the message stays
    // empty and send returns false.
    GDBusMessage* made = kept_->signal_template(path_, bus_names::kEngineInterface, member);
    if (made != nullptr)
      message = glib::Object<GDBusMessage>::adopt(g_dbus_message_copy(made, nullptr));
  } else {
    message = glib::Object<GDBusMessage>::adopt(
        g_dbus_message_new_signal(path_.c_str(), bus_names::kEngineInterface, member));
  }
  if (!message) return false;
  if (!destination_.empty()) g_dbus_message_set_destination(message.get(), destination_.c_str());
  // Null arguments leave the signal without a body.
  if (held) g_dbus_message_set_body(message.get(), held.get());
  // True means the message was queued on the connection, not that the peer has received it.
  return g_dbus_connection_send_message(connection_.get(), message.get(),
                                        G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr) != FALSE;
}

wire::Variant preedit_attribute(std::uint32_t characters) {
  wire::Builder attribute = wire::serializable("IBusAttribute");
  wire::field_u32(attribute, 1);  // underline
  wire::field_u32(attribute, 1);  // single
  // These two fields are the start and end of the underline in characters. For a preedit of three
  // they are 0 and 3, which covers all of it.
  wire::field_u32(attribute, 0);
  wire::field_u32(attribute, characters);
  return std::move(attribute).finish("(sa{sv}uuuu)");
}

wire::Variant preedit_text(std::string_view text, reuse::KeptValues* kept) {
  // The underline depends on the length alone, so one kept value can serve different texts: "ka"
  // and "ki" both need the underline for 2. The lambda captures nothing and takes the length as
  // its argument for that reason.
  constexpr auto make = [](std::uint32_t length) {
    const wire::Variant attribute = preedit_attribute(length);
    return wire::boxed_attribute_list(std::span(&attribute, 1));
  };
  const std::uint32_t length = characters(text);
  return wire::text(text, kept != nullptr ? kept->preedit_underline(length, make) : make(length));
}

// The focus-loss mode goes out with hidden preedits as well, since the signal has four arguments
// in either case.
wire::Variant preedit_arguments(const wire::Variant& text, std::uint32_t cursor, bool visible) {
  return wire::Variant(body({g_variant_new_variant(text.get()), wire::uint32(cursor),
                             wire::boolean(visible), wire::uint32(kCommitOnFocusLoss)}));
}

wire::Variant lookup_table_arguments(const wire::LookupTable& table, bool visible,
                                     reuse::KeptValues* kept) {
  return wire::Variant(
      body({g_variant_new_variant(wire::lookup_table(table, kept).get()), wire::boolean(visible)}));
}

wire::Variant lookup_table_arguments(const wire::LookupTableView& table, bool visible,
                                     reuse::KeptValues* kept) {
  return wire::Variant(
      body({g_variant_new_variant(wire::lookup_table(table, kept).get()), wire::boolean(visible)}));
}

wire::Variant shown_table_arguments(const linux_core::executor::LookupTableContent& table,
                                    reuse::KeptValues* kept) {
  wire::LookupTableView view;
  view.candidates = table.candidates;
  // The view's labels may refer to strings stored here, so this vector must outlive the view and
  // stay unchanged until the arguments are built.
  std::vector<std::string> padded;
  view.labels = wire::shown_labels(table.labels, table.page_size, padded);
  view.page_size = table.page_size;
  view.cursor_position = table.cursor;
  view.cursor_visible = table.cursor_visible;
  view.orientation = table.vertical ? 1 : 0;
  return lookup_table_arguments(view, true, kept);
}

bool update_preedit_text(const Emitter& emitter, const wire::Variant& text, std::uint32_t cursor,
                         bool visible) {
  return emitter.send("UpdatePreeditText", preedit_arguments(text, cursor, visible).get());
}

bool update_lookup_table(const Emitter& emitter, const wire::LookupTable& table, bool visible) {
  // No kept values are passed, so this table is built afresh, unlike the one sent for a ShowTable
  // effect.
  return emitter.send("UpdateLookupTable", lookup_table_arguments(table, visible).get());
}

bool update_property(const Emitter& emitter, const wire::Variant& property) {
  return emitter.send("UpdateProperty", boxed(property));
}

void apply_effects(const Emitter& emitter, std::span<const linux_core::executor::Emit> effects,
                   const linux_core::session::ContextSession* session) {
  for (const auto& effect : effects) std::visit(Send{emitter, session}, effect);
}

}  // namespace hoana::linux_ibus::engine
