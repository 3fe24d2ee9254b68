#include "linux/core/table_presentation.h"

#include "desktop/core/settings/setting_keys.h"

namespace hoana::linux_core::session {

bool is_vertical_layout(const desktop_core::settings::document::SettingsDocument& document) {
  return document.raw_string(desktop_core::settings::document::kCandidateLayout.name) !=
         "horizontal";
}

}  // namespace hoana::linux_core::session
