#include "engine/text/caches.h"

#include <cstdlib>
#include <string_view>

namespace hoana::text {

bool caches_on() {
  static const bool on = [] {
    const char* value = std::getenv("SOWLAN_CACHES");
    return value == nullptr || std::string_view(value) != "off";
  }();
  return on;
}

}  // namespace hoana::text
