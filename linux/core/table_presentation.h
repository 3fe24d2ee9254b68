// Turns a context's candidates or symbols into the table a front end draws.
#pragma once

#include "desktop/core/settings/document.h"

namespace hoana::linux_core::session {

// Horizontal only for the stored text "horizontal"; every other layout, and none, draws a
// vertical table.
bool is_vertical_layout(const desktop_core::settings::document::SettingsDocument& document);

}  // namespace hoana::linux_core::session
