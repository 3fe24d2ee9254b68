// Resolves UI texts in one display language, falling back to Hanji and then to the key's name.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "desktop/core/strings/display_language.h"
#include "desktop/core/strings/format_positional.h"
#include "desktop/core/strings/generated.h"

namespace hoana::desktop_core::strings {

using generated::StringKey;

// The text of `key` in `language`, else in Hanji, else the key's name. Static; never allocates.
std::string_view resolve_text(DisplayLanguage language, StringKey key);

class StringResolver {
 public:
  explicit StringResolver(DisplayLanguage language) : language_(language) {}

  DisplayLanguage language() const { return language_; }

  std::string_view resolve(StringKey key) const { return resolve_text(language_, key); }
  std::string format(StringKey key, std::span<const FormatArgument> arguments) const;
  std::string format(StringKey key, std::initializer_list<FormatArgument> arguments) const {
    return format(key, std::span(arguments.begin(), arguments.size()));
  }
  // A template the caller brings, not one from the table.
  std::string format_template(std::string_view format,
                              std::span<const FormatArgument> arguments) const;
  std::string format_template(std::string_view format,
                              std::initializer_list<FormatArgument> arguments) const {
    return format_template(format, std::span(arguments.begin(), arguments.size()));
  }

  std::string desktop_telex_guide_tone(std::string_view tone_text) const;
  std::string desktop_telex_guide_initial(std::string_view initial_text) const;
  std::string dictionary_import_result(std::uint64_t imported, std::uint64_t skipped) const;
  std::string dictionary_import_cut_short(std::uint64_t imported, std::string_view cause) const;
  std::string desktop_update_current_version_label(std::string_view version_text) const;

 private:
  DisplayLanguage language_;
};

}  // namespace hoana::desktop_core::strings
