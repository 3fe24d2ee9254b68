/*
 * Expands the list that also defines StringKey into an array of names, so a key's value indexes
 * its name and a linear search turns a name back into its key.
 */
#include <array>

#include "desktop/core/strings/generated.h"

namespace hoana::desktop_core::strings::generated {
namespace {

#define STRING_KEY(name) #name,
constexpr std::array<std::string_view, kStringKeyCount> kNames = {
#include "desktop/core/strings/string_keys.def"
};
#undef STRING_KEY

}  // namespace

std::string_view as_str(StringKey key) { return kNames[static_cast<std::size_t>(key)]; }

std::optional<StringKey> from_str(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<StringKey>(i);
  }
  return std::nullopt;
}

}  // namespace hoana::desktop_core::strings::generated
