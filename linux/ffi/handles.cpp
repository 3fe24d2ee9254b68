// The runtime and engine families, and the process-wide entries.
#include "linux/ffi/handles.h"

#include <cstdlib>
#include <memory>

#include "desktop/core/engine/dictionary_version.h"
#include "engine/log/log.h"
#include "linux/ffi/guard.h"
#include "linux/ffi/hoana.h"
#include "linux/platform/launcher.h"

namespace {

constexpr std::string_view kTarget = "hoana_linux_ffi";
// Static storage: the host may keep the pointer for the life of the process.
constexpr const char* kVersion = hoana::desktop_core::dictionary_artifacts::kProgramVersionText;

using hoana::linux_ffi::guarded;

// The runtime's last holder waits for the stores' queued writes, bounded as the IBus program's
// end is: a session that ends (the host's logout, a tool's exit) keeps what it was taught.
void release_runtime(std::shared_ptr<hoana::linux_core::runtime::Runtime>& runtime) {
  if (runtime && runtime.use_count() == 1) (void)runtime->drain_stores();
  runtime.reset();
}

}  // namespace

extern "C" {

HoanaRuntime* hoana_runtime_new(void) noexcept {
  return guarded<HoanaRuntime*>("hoana_runtime_new", nullptr, [] {
    hoana::log::info(kTarget, "ffi.runtime_new", "version", kVersion);
    return new HoanaRuntime{hoana::linux_core::runtime::Runtime::probe()};
  });
}

void hoana_runtime_free(HoanaRuntime* runtime) noexcept {
  if (runtime == nullptr) return;
  guarded<bool>("hoana_runtime_free", false, [runtime] {
    release_runtime(runtime->runtime);
    return true;
  });
  delete runtime;
}

HoanaEngine* hoana_engine_new(const HoanaRuntime* runtime) noexcept {
  if (runtime == nullptr) return nullptr;
  return guarded<HoanaEngine*>("hoana_engine_new", nullptr, [runtime] {
    auto& shared = runtime->runtime;
    auto* engine = new HoanaEngine{shared, {*shared, shared->take_token()}};
    hoana::log::debug(kTarget, "ffi.engine_new", "token", engine->session.token().debug());
    return engine;
  });
}

void hoana_engine_free(HoanaEngine* engine) noexcept {
  if (engine == nullptr) return;
  // Ending the session first releases the composing coordinator if this context held it; the
  // handle goes even when that fails.
  guarded<bool>("hoana_engine_free", false, [engine] {
    engine->session.end();
    release_runtime(engine->runtime);
    return true;
  });
  delete engine;
}

void hoana_engine_set_capabilities(HoanaEngine* engine, uint32_t capabilities) noexcept {
  if (engine != nullptr) engine->session.set_capabilities(capabilities);
}

void hoana_engine_set_password_field(HoanaEngine* engine, bool password) noexcept {
  if (engine != nullptr) engine->session.set_password_field(password);
}

void hoana_string_free(char* text) noexcept { std::free(text); }

const char* hoana_version(void) noexcept { return kVersion; }

bool hoana_open_settings(void) noexcept {
  return guarded<bool>("hoana_open_settings", false,
                       [] { return hoana::linux_platform::launcher::open_settings(std::nullopt); });
}

}  // extern "C"
