// Connects C++ callables to GObject signals. The callable is owned by the connection and freed
// with it, so it may hold shared state; window state is held weakly by convention.
#pragma once

#include <glib-object.h>

#include <functional>
#include <utility>

namespace hoana::linux_settings::signals {

using Callback = std::function<void()>;

namespace detail {
inline void destroy(gpointer data, GClosure*) { delete static_cast<Callback*>(data); }
inline void run1(gpointer, gpointer data) { (*static_cast<Callback*>(data))(); }
inline void run2(gpointer, gpointer, gpointer data) { (*static_cast<Callback*>(data))(); }
}  // namespace detail

// For signals whose handler takes only the instance ("clicked", "activated").
inline gulong on(gpointer instance, const char* signal, Callback callback) {
  return g_signal_connect_data(instance, signal, G_CALLBACK(detail::run1),
                               new Callback(std::move(callback)), detail::destroy, GConnectFlags{});
}

// For "notify::…" and other signals with one argument before the data.
inline gulong on_notify(gpointer instance, const char* signal, Callback callback) {
  return g_signal_connect_data(instance, signal, G_CALLBACK(detail::run2),
                               new Callback(std::move(callback)), detail::destroy, GConnectFlags{});
}

// Runs the callable once from the main loop's idle time.
inline void idle(Callback callback) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        (*static_cast<Callback*>(data))();
        return G_SOURCE_REMOVE;
      },
      new Callback(std::move(callback)),
      [](gpointer data) { delete static_cast<Callback*>(data); });
}

}  // namespace hoana::linux_settings::signals
