#include "linux/ibus/effect_signals.h"

#include <algorithm>
#include <type_traits>

#include "engine/text/utf8.h"
#include "linux/ibus/bus_names.h"
#include "linux/ibus/property_menu.h"

namespace hoana::linux_ibus::engine {

namespace {

namespace emits = linux_core::executor::emits;

// The IBus preedit mode that commits a preedit still shown when the context loses focus.
constexpr std::uint32_t kCommitOnFocusLoss = 1;

std::uint32_t characters(std::string_view text) {
  return static_cast<std::uint32_t>(std::count_if(
      text.begin(), text.end(), [](char byte) { return !text::utf8::is_continuation(byte); }));
}

struct Send {
  const Emitter& emitter;
  const desktop_core::runtime::DesktopRuntime* desktop;

  void operator()(const emits::Preedit& preedit) const {
    const wire::Variant attribute = preedit_attribute(characters(preedit.text));
    update_preedit_text(emitter, wire::text(preedit.text, std::span(&attribute, 1)), preedit.caret,
                        true);
  }
  void operator()(const emits::HidePreedit&) const {
    update_preedit_text(emitter, wire::text(""), 0, false);
  }
  void operator()(const emits::Commit& commit) const {
    emitter.send("CommitText", g_variant_new("(v)", wire::text(commit.text).get()));
  }
  void operator()(const emits::DeleteSurrounding& surrounding) const {
    emitter.send("DeleteSurroundingText",
                 g_variant_new("(iu)", surrounding.offset, surrounding.count));
  }
  void operator()(const emits::ShowTable& shown) const {
    const auto& table = shown.table;
    update_lookup_table(emitter,
                        wire::shown_table(table.candidates, table.labels, table.page_size,
                                          table.cursor, table.cursor_visible, table.vertical),
                        true);
  }
  void operator()(const emits::HideTable&) const {
    update_lookup_table(emitter, wire::hidden_table(), false);
  }
  void operator()(const emits::StatusChanged&) const {
    if (desktop != nullptr) update_property(emitter, property_menu(*desktop).input_mode);
  }
  void operator()(const emits::ShowModeInfo&) const {}
};

}  // namespace

Emitter::Emitter(GDBusConnection* connection, std::string path, std::string destination)
    : connection_(glib::Object<GDBusConnection>::share(connection)),
      path_(std::move(path)),
      destination_(std::move(destination)) {
  if (destination_ == bus_names::kBusDriverName || destination_ == bus_names::kDaemonName)
    destination_.clear();
}

Emitter Emitter::for_call(GDBusMethodInvocation* invocation) {
  const gchar* sender = g_dbus_method_invocation_get_sender(invocation);
  return Emitter(g_dbus_method_invocation_get_connection(invocation),
                 g_dbus_method_invocation_get_object_path(invocation), sender ? sender : "");
}

bool Emitter::send(const char* member, GVariant* arguments) const {
  // Taken over here, so a refused signal leaks nothing.
  const glib::Variant held(arguments);
  return g_dbus_connection_emit_signal(
             connection_.get(), destination_.empty() ? nullptr : destination_.c_str(),
             path_.c_str(), bus_names::kEngineInterface, member, held.get(), nullptr) != FALSE;
}

wire::Variant preedit_attribute(std::uint32_t characters) {
  wire::Builder attribute = wire::serializable("IBusAttribute");
  wire::field_u32(attribute, 1);  // underline
  wire::field_u32(attribute, 1);  // single
  wire::field_u32(attribute, 0);
  wire::field_u32(attribute, characters);
  return std::move(attribute).finish("(sa{sv}uuuu)");
}

bool update_preedit_text(const Emitter& emitter, const wire::Variant& text, std::uint32_t cursor,
                         bool visible) {
  return emitter.send(
      "UpdatePreeditText",
      g_variant_new("(vubu)", text.get(), cursor, visible ? TRUE : FALSE, kCommitOnFocusLoss));
}

bool update_lookup_table(const Emitter& emitter, const wire::LookupTable& table, bool visible) {
  return emitter.send("UpdateLookupTable", g_variant_new("(vb)", wire::lookup_table(table).get(),
                                                         visible ? TRUE : FALSE));
}

bool update_property(const Emitter& emitter, const wire::Variant& property) {
  return emitter.send("UpdateProperty", g_variant_new("(v)", property.get()));
}

void apply_effects(const Emitter& emitter, std::span<const linux_core::executor::Emit> effects,
                   const desktop_core::runtime::DesktopRuntime* desktop) {
  for (const auto& effect : effects) std::visit(Send{emitter, desktop}, effect);
}

}  // namespace hoana::linux_ibus::engine
