// The settings snapshot that composing and next-word requests carry.
#pragma once

#include "protos/common.pb.h"

namespace hoana::desktop_core::settings::engine_settings {
struct EngineSettings;
}

namespace hoana::desktop_core::engine::bridge {

// Every field set; the engine keeps no settings between requests.
hoana::engine::AppConfig app_config(const settings::engine_settings::EngineSettings& settings);

}  // namespace hoana::desktop_core::engine::bridge
