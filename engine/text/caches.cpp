/*
 * Caches go off just for the exact value "off"; unset, empty or "OFF" keeps them on.
 */
#include "engine/text/caches.h"

#include <cstdlib>
#include <string_view>

namespace hoana::text::detail {

bool caches_switch_on() {
  const char* value = std::getenv("SOWLAN_CACHES");
  return value == nullptr || std::string_view(value) != "off";
}

}  // namespace hoana::text::detail
