/*
 * Composes the banner's texts by having titled join a localised title and a detail, so a title "T"
 * with the detail "/a" reads "T — /a".
 */
#include "linux/settings/banner_text.h"

#include "desktop/core/strings/string_resolver.h"

namespace hoana::linux_settings::window {
namespace {

using desktop_core::strings::DisplayLanguage;
using desktop_core::strings::StringKey;

// The detail is appended as given, neither translated nor escaped; an empty one still leaves the
// dash.
std::string titled(DisplayLanguage language, StringKey title, std::string_view detail) {
  std::string text(desktop_core::strings::resolve_text(language, title));
  text += " \u2014 ";
  text += detail;
  return text;
}

}  // namespace

std::optional<std::string> problem_banner_text(
    DisplayLanguage language, const std::optional<std::string>& settings_problem,
    const std::optional<std::string>& user_data_problem) {
  // With both problems present only this one is reported, and the other waits for a later call
  // without it.
  if (settings_problem)
    return titled(language, StringKey::i18n_desktop_settingsWriteFailed, *settings_problem);
  if (user_data_problem)
    return titled(language, StringKey::i18n_desktop_customDictReadFailed, *user_data_problem);
  return std::nullopt;
}

std::string link_failure_text(DisplayLanguage language, std::string_view address) {
  return titled(language, StringKey::i18n_desktop_openURLFailed, address);
}

}  // namespace hoana::linux_settings::window
