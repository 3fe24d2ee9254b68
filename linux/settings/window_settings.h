// A window's settings source: the live settings file or none, the problem the banner shows, and
// the document snapshot the rows follow. Changes go through settings_transaction.h.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "desktop/core/settings/provider.h"
#include "desktop/core/strings/display_language.h"
#include "desktop/storage/live_settings.h"

namespace hoana::linux_settings::window {

using desktop_core::settings::SettingsEdit;
using desktop_core::settings::document::SettingsDocument;

struct WindowSettings {
  // None when no configuration directory could be used: the window then remembers nothing.
  std::shared_ptr<desktop_storage::settings_file::LiveSettings> live;
  std::optional<std::string> problem;
  // The problem is that the file holds no settings document: a reset sets it aside.
  bool file_broken = false;
  std::shared_ptr<const SettingsDocument> current = std::make_shared<const SettingsDocument>();

  // Never fails: a missing home, an uncreatable directory or a file that cannot be loaded
  // becomes the problem text; the rows then show the defaults.
  static WindowSettings open();

  // The poll: true when the file held a different document, now in `current`. A file that
  // reads again ends the problem it gave.
  bool refresh();

  // A failed load or save becomes the problem.
  void note_failure(const desktop_storage::settings_file::SettingsFileError& error);

  // The document's display language, Automatic resolved from the system locale.
  desktop_core::strings::DisplayLanguage display_language() const;
};

// Opens the user-data stores for the data pages; gives why it could not. The engine's answer
// is not examined: the stores open on its own thread and the pages report their own failures.
std::optional<std::string> open_user_data(const WindowSettings& settings);

}  // namespace hoana::linux_settings::window
