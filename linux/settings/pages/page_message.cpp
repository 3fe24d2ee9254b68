/*
 * Joins a message's title and optional detail into one line and shows it as a toast.
 */
#include "linux/settings/pages/page_message.h"

#include "linux/settings/window.h"

namespace hoana::linux_settings::pages {

std::string page_message_text(const PageMessage& message,
                              desktop_core::strings::DisplayLanguage language) {
  std::string text = message.title(language);
  if (auto detail = message.detail(language)) text += " \u2014 " + *detail;
  return text;
}

void show_page_message(const std::weak_ptr<window::WindowState>& window, const PageMessage& message,
                       desktop_core::strings::DisplayLanguage language) {
  const std::string text = page_message_text(message, language);
  // A job may end after the window has closed; the lock then fails and the message is dropped.
  if (auto state = window.lock()) window::add_toast(*state, text);
}

}  // namespace hoana::linux_settings::pages
