// The keys of the UI string table and the compiled-in texts in the five display languages. The
// texts come from texts.tsv, turned into constant arrays at build time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "desktop/core/strings/display_language.h"

namespace hoana::desktop_core::strings::generated {

#define STRING_KEY(name) name,
enum class StringKey : std::uint8_t {
#include "desktop/core/strings/string_keys.def"
};
#undef STRING_KEY

#define STRING_KEY(name) +1
inline constexpr std::size_t kStringKeyCount = 0
#include "desktop/core/strings/string_keys.def"
    ;
#undef STRING_KEY

// The key's name, e.g. "i18n_common_cancel": the text of last resort.
std::string_view as_str(StringKey key);
// The key named `name`, or none.
std::optional<StringKey> from_str(std::string_view name);

// The key's text in the table of a concrete language; none for Automatic, which has no table.
// Constant time, static text.
std::optional<std::string_view> lookup(DisplayLanguage language, StringKey key);

}  // namespace hoana::desktop_core::strings::generated
