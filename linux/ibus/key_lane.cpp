#include "linux/ibus/key_lane.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "linux/ibus/bus_names.h"
#include "linux/ibus/incoming_calls.h"
#include "linux/ibus/key_methods.h"
#include "linux/ibus/object_server.h"

namespace hoana::linux_ibus::key_lane {

struct KeyLane::State {
  // Calls to our paths that GDBus holds for the main context, from our filter until GDBus drops
  // the message: after the handler has answered, or at once when GDBus refuses the call itself.
  std::atomic<int> pending{0};
  // Held while a key runs on the lane.
  std::mutex mutex;
  bool closed = false;
  std::unordered_map<std::string, std::weak_ptr<engine::Engine>> engines;
};

namespace {

using State = KeyLane::State;

GQuark held_quark() {
  static const GQuark quark = g_quark_from_static_string("hoana-key-lane-held");
  return quark;
}

void let_go(gpointer data) {
  auto* state = static_cast<std::shared_ptr<State>*>(data);
  // Released, so that the next key on the lane sees all the main context did for this call.
  (*state)->pending.fetch_sub(1, std::memory_order_release);
  delete state;
}

GDBusMessage* answer(GDBusMessage* call, const std::shared_ptr<engine::Engine>& engine,
                     GDBusConnection* connection, const char* path, GVariant* body) {
  // As the object server answers a handler that throws: GDBus is C, nothing may unwind into it.
  try {
    const char* sender = g_dbus_message_get_sender(call);
    const bool handled = engine::key_event(
        *engine, engine::Emitter(connection, path, sender ? sender : "", &engine->kept()), body);
    GDBusMessage* reply = g_dbus_message_new_method_reply(call);
    g_dbus_message_set_body(reply, engine::key_event_reply(handled));
    return reply;
  } catch (...) {
    return g_dbus_message_new_method_error_literal(call, object_server::kFailedError,
                                                   object_server::failure_text().c_str());
  }
}

// Answers `call` here when it is a well-formed key for a live engine of ours and nothing else of
// ours waits for the main context; false leaves it to the main context.
bool took_key(GDBusConnection* connection, GDBusMessage* call, const char* path, State& state) {
  if (g_strcmp0(g_dbus_message_get_interface(call), bus_names::kEngineInterface) != 0 ||
      g_strcmp0(g_dbus_message_get_member(call), "ProcessKeyEvent") != 0)
    return false;
  if (state.pending.load(std::memory_order_acquire) != 0) return false;
  // Other bodies get GDBus's own invalid-arguments answer.
  GVariant* body = g_dbus_message_get_body(call);
  if (body == nullptr || !g_variant_is_of_type(body, G_VARIANT_TYPE("(uuu)"))) return false;

  std::lock_guard lock(state.mutex);
  if (state.closed) return false;
  const auto found = state.engines.find(path);
  if (found == state.engines.end()) return false;
  const std::shared_ptr<engine::Engine> engine = found->second.lock();
  if (!engine) {
    state.engines.erase(found);
    return false;
  }
  // A destroyed engine's answer is the main context's.
  if (engine->destroyed()) return false;

  incoming_calls::send_reply(connection, call, answer(call, engine, connection, path, body));
  return true;
}

// Runs on GDBus's worker thread for every message, after the caller gate.
GDBusMessage* filter(GDBusConnection* connection, GDBusMessage* message, gboolean incoming,
                     gpointer data) {
  const char* path = incoming_calls::our_call_path(message, incoming);
  if (path == nullptr) return message;
  const auto& state = *static_cast<std::shared_ptr<State>*>(data);
  if (took_key(connection, message, path, *state)) {
    g_object_unref(message);
    return nullptr;
  }
  state->pending.fetch_add(1, std::memory_order_relaxed);
  g_object_set_qdata_full(G_OBJECT(message), held_quark(), new std::shared_ptr<State>(state),
                          let_go);
  return message;
}

void drop_state(gpointer data) { delete static_cast<std::shared_ptr<State>*>(data); }

}  // namespace

std::shared_ptr<KeyLane> KeyLane::install(GDBusConnection* connection) {
  auto state = std::make_shared<State>();
  const guint id = g_dbus_connection_add_filter(connection, filter,
                                                new std::shared_ptr<State>(state), drop_state);
  return std::shared_ptr<KeyLane>(new KeyLane(std::move(state), connection, id));
}

void KeyLane::add(const std::string& path, const std::shared_ptr<engine::Engine>& engine) {
  std::lock_guard lock(state_->mutex);
  std::erase_if(state_->engines, [](const auto& entry) { return entry.second.expired(); });
  state_->engines[path] = engine;
}

void KeyLane::close() {
  {
    // Waits for a key running on the lane; a filter call already under way then declines.
    std::lock_guard lock(state_->mutex);
    if (state_->closed) return;
    state_->closed = true;
  }
  g_dbus_connection_remove_filter(connection_, filter_);
}

}  // namespace hoana::linux_ibus::key_lane
