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

}  // namespace hoana::desktop_core::strings::generated
