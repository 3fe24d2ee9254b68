/*
 * Puts a function of its own in place of the engine's entry, which counts each request by its
 * user-data method, makes it wait while that method is held, then passes it on. The entry is a
 * plain function, so its state is one process-wide Hand under a mutex, and only one HeldEngine may
 * exist at a time.
 */
#include "linux/settings/pages/custom_dictionary/tests/held_engine.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "desktop/core/engine/bridge.h"
#include "protos/envelope.pb.h"

namespace hoana::linux_settings::pages::custom_dictionary::testing {
namespace {

namespace bridge = desktop_core::engine::bridge;

struct Hand {
  std::mutex mutex;
  std::condition_variable released;
  std::optional<Method> held;
  std::map<Method, int> seen;
  int waiting = 0;
  bridge::Entry engine = nullptr;
};

Hand& hand() {
  // Never deleted, so a thread still in entry() at exit finds its mutex intact.
  static Hand* const instance = new Hand();
  return *instance;
}

std::string entry(std::string_view bytes) {
  hoana::engine::Request request;
  request.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
  const Method method = request.user_data().method_case();
  Hand& h = hand();
  bridge::Entry engine = nullptr;
  {
    std::unique_lock lock(h.mutex);
    ++h.seen[method];
    ++h.waiting;
    // With nothing held the optional is empty and equals no method, so the request passes straight
    // through.
    h.released.wait(lock, [&] { return h.held != method; });
    --h.waiting;
    engine = h.engine;
    h.released.notify_all();
  }
  // Called without the lock, so a slow request blocks neither the test's queries nor other
  // requests.
  return engine(bytes);
}

}  // namespace

HeldEngine::HeldEngine() {
  Hand& h = hand();
  std::lock_guard lock(h.mutex);
  h.seen.clear();
  h.held.reset();
  // Swapped under the lock: a request arriving at once waits in entry() until the real engine is
  // stored.
  h.engine = bridge::set_entry(&entry);
}

HeldEngine::~HeldEngine() {
  release();
  Hand& h = hand();
  std::unique_lock lock(h.mutex);
  // Needs the release() above, or a held request would keep this waiting forever.
  h.released.wait(lock, [&] { return h.waiting == 0; });
  bridge::set_entry(h.engine);
}

void HeldEngine::hold(Method method) {
  std::lock_guard lock(hand().mutex);
  hand().held = method;
}

void HeldEngine::release() {
  {
    std::lock_guard lock(hand().mutex);
    hand().held.reset();
  }
  hand().released.notify_all();
}

int HeldEngine::seen(Method method) const {
  std::lock_guard lock(hand().mutex);
  const auto found = hand().seen.find(method);
  return found == hand().seen.end() ? 0 : found->second;
}

int HeldEngine::waiting() const {
  std::lock_guard lock(hand().mutex);
  return hand().waiting;
}

}  // namespace hoana::linux_settings::pages::custom_dictionary::testing
