// The one way a data page reports a job's outcome: a toast in the main window.
#pragma once

#include <memory>
#include <string>

#include "desktop/core/settings/presentation.h"

namespace hoana::linux_settings::window {
struct WindowState;
}

namespace hoana::linux_settings::pages {

using desktop_core::settings::presentation::PageMessage;

// The title, and " — " and the detail when there is one (an empty detail keeps the dash).
std::string page_message_text(const PageMessage& message,
                              desktop_core::strings::DisplayLanguage language);

// Shows the message as a toast while the window lives; the text is never read as markup.
void show_page_message(const std::weak_ptr<window::WindowState>& window, const PageMessage& message,
                       desktop_core::strings::DisplayLanguage language);

}  // namespace hoana::linux_settings::pages
