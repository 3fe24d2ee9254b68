/*
 * Writes the refusal text and returns the exit status, so a caller can return the result directly.
 */
#include "tools/hoana-session/usage.h"

namespace hoana::session_tool {

int usage_error(std::ostream& err, std::string_view message) {
  err << "hoana-session: " << message << "\n"
      << "usage: hoana-session env | translate KEY... | keys [OPTION...] TOKEN... | menu | mode\n";
  return 2;
}

}  // namespace hoana::session_tool
