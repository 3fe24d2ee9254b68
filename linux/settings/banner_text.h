// The texts of the main window's one banner: a localised title, " — " and the detail.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "desktop/core/strings/display_language.h"

namespace hoana::linux_settings::window {

// The settings problem wins over the user-data problem; none when there is neither.
std::optional<std::string> problem_banner_text(desktop_core::strings::DisplayLanguage language,
                                               const std::optional<std::string>& settings_problem,
                                               const std::optional<std::string>& user_data_problem);

// A link that could not be opened.
std::string link_failure_text(desktop_core::strings::DisplayLanguage language,
                              std::string_view address);

}  // namespace hoana::linux_settings::window
