/*
 * Looks up a key's text with two fallbacks and fills its placeholders. The named methods each tie
 * one key to its arguments, so callers cannot mix up their number or order.
 */
#include "desktop/core/strings/string_resolver.h"

namespace hoana::desktop_core::strings {

std::string_view resolve_text(DisplayLanguage language, StringKey key) {
  if (const auto text = generated::lookup(language, key)) return *text;
  // Automatic has no table, so it also gets its text here.
  if (const auto text = generated::lookup(DisplayLanguage::Hanji, key)) return *text;
  return generated::as_str(key);
}

std::string StringResolver::format(StringKey key, std::span<const FormatArgument> arguments) const {
  return format_positional(resolve(key), arguments);
}

std::string StringResolver::format_template(std::string_view format,
                                            std::span<const FormatArgument> arguments) const {
  return format_positional(format, arguments);
}

std::string StringResolver::desktop_telex_guide_tone(std::string_view tone_text) const {
  // The argument only refers to the caller's text, which is enough because the result is built
  // before the call returns.
  return format(StringKey::i18n_desktop_telexGuideTone, {tone_text});
}

std::string StringResolver::desktop_telex_guide_initial(std::string_view initial_text) const {
  return format(StringKey::i18n_desktop_telexGuideInitial, {initial_text});
}

std::string StringResolver::dictionary_import_result(std::uint64_t imported,
                                                     std::uint64_t skipped) const {
  // The imported count fills "{0}" and the skipped count "{1}"; a translation may place them in
  // either order.
  return format(StringKey::i18n_dictionary_importResult, {imported, skipped});
}

std::string StringResolver::dictionary_import_cut_short(std::uint64_t imported,
                                                        std::string_view cause) const {
  // Braces in the cause are copied, not expanded.
  return format(StringKey::i18n_dictionary_importCutShort, {imported, cause});
}

std::string StringResolver::desktop_update_current_version_label(
    std::string_view version_text) const {
  return format(StringKey::i18n_desktop_updateCurrentVersionLabel, {version_text});
}

}  // namespace hoana::desktop_core::strings
