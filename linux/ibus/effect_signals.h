// The session layer's effect lists as the engine interface's signals, sent in list order from
// one engine path.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "linux/core/emit.h"
#include "linux/ibus/glib_ref.h"
#include "linux/ibus/reuse.h"
#include "linux/ibus/wire.h"

namespace hoana::linux_core::session {
class ContextSession;
}

namespace hoana::linux_ibus::engine {

// Sends from one engine path over the connection a call arrived on, to the peer that made the
// call: only the daemon may call us, and what a user types goes to no other client on its bus.
// ibus-daemon is the bus itself and drops signals addressed to it, so a call made under a bus's
// own name is answered with broadcast signals.
class Emitter {
 public:
  // With `kept` (the engine's), signals and values its last keys built are reused.
  Emitter(GDBusConnection* connection, std::string path, std::string destination,
          reuse::KeptValues* kept = nullptr);
  // The emitter of signals answering `invocation`, from the path it was made on.
  static Emitter for_call(GDBusMethodInvocation* invocation, reuse::KeptValues* kept = nullptr);

  reuse::KeptValues* kept() const { return kept_; }

  // Hands one signal to the connection; false when the connection refused it. `arguments` may
  // be floating.
  bool send(const char* member, GVariant* arguments) const;

 private:
  glib::Object<GDBusConnection> connection_;
  std::string path_;
  std::string destination_;
  reuse::KeptValues* kept_;
};

// The single underline over a preedit of `characters` characters.
wire::Variant preedit_attribute(std::uint32_t characters);
// The IBusText of a shown preedit: the text with that underline over all of it.
wire::Variant preedit_text(std::string_view text, reuse::KeptValues* kept = nullptr);

// The arguments of UpdatePreeditText and UpdateLookupTable, as the two below send them.
wire::Variant preedit_arguments(const wire::Variant& text, std::uint32_t cursor, bool visible);
wire::Variant lookup_table_arguments(const wire::LookupTable& table, bool visible,
                                     reuse::KeptValues* kept = nullptr);
wire::Variant lookup_table_arguments(const wire::LookupTableView& table, bool visible,
                                     reuse::KeptValues* kept = nullptr);
// The arguments of the UpdateLookupTable that shows `table`: its labels as IBus draws them.
wire::Variant shown_table_arguments(const linux_core::executor::LookupTableContent& table,
                                    reuse::KeptValues* kept = nullptr);

// UpdatePreeditText, with the mode that lets IBus commit a preedit still shown at focus loss.
bool update_preedit_text(const Emitter& emitter, const wire::Variant& text, std::uint32_t cursor,
                         bool visible);
bool update_lookup_table(const Emitter& emitter, const wire::LookupTable& table, bool visible);
bool update_property(const Emitter& emitter, const wire::Variant& property);

// Sends each effect's signal, in order; a signal the connection refuses is dropped and the rest
// still go. A status change sends the "InputMode" property built afresh from `session`'s menu
// (nothing without one); IBus shows no mode information of ours.
void apply_effects(const Emitter& emitter, std::span<const linux_core::executor::Emit> effects,
                   const linux_core::session::ContextSession* session = nullptr);

}  // namespace hoana::linux_ibus::engine
