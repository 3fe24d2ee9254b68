/*
 * Defines two GIO functions under the library's own names, records what passes through them, and
 * hands each call on to the definition that dlsym finds behind this one. The guard classes hold no
 * data: they switch recording on and off in one process-wide record under one mutex. Guards of the
 * same kind must therefore not overlap, as a second one clears the first one's results and the
 * first to end stops the recording for both.
 */
#include "linux/ibus/tests/gio_watch.h"

#include <dlfcn.h>
#include <pthread.h>

#include <array>
#include <mutex>

namespace hoana::linux_ibus::testing::gio_watch {
namespace {

struct Watched {
  std::mutex mutex;
  GDBusConnection* sending = nullptr;
  int attempted = 0;
  int refused = 0;
  bool unregistering = false;
  std::vector<std::string> thread_names;
};

// Built on first use, so an intercepted call finds it ready even during static initialization.
Watched& watched() {
  static Watched state;
  return state;
}

// The library's own definition, behind ours.
template <typename Function>
Function next(const char* name) {
  // RTLD_NEXT searches only the objects after this one; a plain lookup could find our own function
  // and recurse without end.
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

Sends::Sends(GDBusConnection* connection) {
  std::lock_guard lock(watched().mutex);
  watched().sending = connection;
  watched().attempted = 0;
  watched().refused = 0;
}

Sends::~Sends() {
  std::lock_guard lock(watched().mutex);
  watched().sending = nullptr;
}

int Sends::attempted() const {
  std::lock_guard lock(watched().mutex);
  return watched().attempted;
}

int Sends::refused() const {
  std::lock_guard lock(watched().mutex);
  return watched().refused;
}

Unregistering::Unregistering() {
  std::lock_guard lock(watched().mutex);
  watched().unregistering = true;
  watched().thread_names.clear();
}

Unregistering::~Unregistering() {
  std::lock_guard lock(watched().mutex);
  watched().unregistering = false;
}

std::vector<std::string> Unregistering::thread_names() const {
  std::lock_guard lock(watched().mutex);
  return watched().thread_names;
}

}  // namespace hoana::linux_ibus::testing::gio_watch

using hoana::linux_ibus::testing::gio_watch::watched;

extern "C" {

gboolean g_dbus_connection_send_message(GDBusConnection* connection, GDBusMessage* message,
                                        GDBusSendMessageFlags flags, volatile guint32* serial,
                                        GError** error) {
  using Send = gboolean (*)(GDBusConnection*, GDBusMessage*, GDBusSendMessageFlags,
                            volatile guint32*, GError**);
  static const Send send = hoana::linux_ibus::testing::gio_watch::next<Send>(__func__);
  // Called without the lock, so sends on other threads are not held up by the record.
  const gboolean sent = send(connection, message, flags, serial, error);
  std::lock_guard lock(watched().mutex);
  // Without a Sends alive the watched pointer is null, and a null connection would otherwise match
  // it.
  if (connection != nullptr && connection == watched().sending) {
    ++watched().attempted;
    if (!sent) ++watched().refused;
  }
  return sent;
}

gboolean g_dbus_connection_unregister_object(GDBusConnection* connection, guint id) {
  using Unregister = gboolean (*)(GDBusConnection*, guint);
  static const Unregister unregister =
      hoana::linux_ibus::testing::gio_watch::next<Unregister>(__func__);
  {
    std::lock_guard lock(watched().mutex);
    if (watched().unregistering) {
      // Linux thread names take at most 16 bytes with the terminator, so 64 is ample.
      std::array<char, 64> name{};
      pthread_getname_np(pthread_self(), name.data(), name.size());
      watched().thread_names.emplace_back(name.data());
    }
  }
  return unregister(connection, id);
}

}  // extern "C"
