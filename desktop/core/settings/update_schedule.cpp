#include "desktop/core/settings/update_schedule.h"

#include <limits>

#include "desktop/core/settings/setting_keys.h"

namespace hoana::desktop_core::settings::update_schedule {
namespace {

// A clock near the end of the signed range must not wrap the stamp into the past.
std::int64_t one_day_after(std::int64_t now_ms) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  return now_ms > kMax - kCheckIntervalMs ? kMax : now_ms + kCheckIntervalMs;
}

}  // namespace

bool is_due(const document::SettingsDocument& document, std::int64_t now_ms) {
  return now_ms >= document.i64(document::kUpdateNextCheckMs);
}

bool claim_due_check(document::SettingsDocument& document, std::int64_t now_ms) {
  if (!is_due(document, now_ms)) return false;
  stamp_next_check(document, now_ms);
  return true;
}

void stamp_next_check(document::SettingsDocument& document, std::int64_t now_ms) {
  document.set_i64(document::kUpdateNextCheckMs, one_day_after(now_ms));
}

}  // namespace hoana::desktop_core::settings::update_schedule
