// A once-a-day stamp in the settings document: the Unix time in milliseconds from which the
// next check is due.
#pragma once

#include <cstdint>

#include "desktop/core/settings/document.h"

namespace hoana::desktop_core::settings::update_schedule {

inline constexpr std::int64_t kCheckIntervalMs = 86'400'000;

bool is_due(const document::SettingsDocument& document, std::int64_t now_ms);
// When due, moves the stamp one day past now and answers true; otherwise changes nothing.
bool claim_due_check(document::SettingsDocument& document, std::int64_t now_ms);
void stamp_next_check(document::SettingsDocument& document, std::int64_t now_ms);

}  // namespace hoana::desktop_core::settings::update_schedule
