// The runtime and engine families, and the process-wide entries.
#include "linux/ffi/handles.h"

#include <cstdlib>
#include <memory>

#include "desktop/core/engine/dictionary_version.h"
#include "engine/log/log.h"
#include "linux/core/table_presentation.h"
#include "linux/ffi/guard.h"
#include "linux/ffi/hoana.h"
#include "linux/platform/launcher.h"

namespace {

constexpr std::string_view kTarget = "hoana_linux_ffi";
// Static storage: the host may keep the pointer for the life of the process.
constexpr char kVersion[] = "3.8.0";
static_assert(std::string_view(kVersion) ==
              hoana::desktop_core::dictionary_artifacts::kProgramVersion);

using hoana::linux_ffi::guarded;

}  // namespace

extern "C" {

HoanaRuntime* hoana_runtime_new(void) noexcept {
  return guarded<HoanaRuntime*>("hoana_runtime_new", nullptr, [] {
    hoana::log::info(kTarget, "ffi.runtime_new", "version", kVersion);
    return new HoanaRuntime{hoana::linux_core::runtime::Runtime::probe()};
  });
}

void hoana_runtime_free(HoanaRuntime* runtime) noexcept { delete runtime; }

HoanaEngine* hoana_engine_new(const HoanaRuntime* runtime) noexcept {
  if (runtime == nullptr) return nullptr;
  return guarded<HoanaEngine*>("hoana_engine_new", nullptr, [runtime] {
    auto engine = std::make_unique<HoanaEngine>();
    engine->runtime = runtime->runtime;
    engine->token = engine->runtime->take_token();
    hoana::log::debug(kTarget, "ffi.engine_new", "token", engine->token.debug());
    return engine.release();
  });
}

void hoana_engine_free(HoanaEngine* engine) noexcept {
  if (engine == nullptr) return;
  // Releasing what the handle holds cannot fail; the guard keeps the record if it ever does.
  guarded<bool>("hoana_engine_free", false, [engine] {
    delete engine;
    return true;
  });
}

void hoana_engine_set_capabilities(HoanaEngine* engine, uint32_t capabilities) noexcept {
  if (engine != nullptr) engine->state.capabilities = capabilities;
}

void hoana_engine_set_password_field(HoanaEngine* engine, bool password) noexcept {
  if (engine != nullptr) engine->state.password_field = password;
}

HoanaReply* hoana_engine_click(HoanaEngine* engine, uint32_t index) noexcept {
  if (engine == nullptr) return nullptr;
  return guarded<HoanaReply*>("hoana_engine_click", nullptr, [engine, index] {
    auto emits =
        hoana::linux_core::session::click_from_panel(*engine->runtime, engine->state, index);
    return hoana::linux_ffi::make_reply(std::move(emits), true);
  });
}

void hoana_string_free(char* text) noexcept { std::free(text); }

const char* hoana_version(void) noexcept { return kVersion; }

bool hoana_open_settings(void) noexcept {
  return guarded<bool>("hoana_open_settings", false,
                       [] { return hoana::linux_platform::launcher::open_settings(std::nullopt); });
}

}  // extern "C"
