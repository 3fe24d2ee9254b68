// The message every refused hoana-session command line ends with.
#pragma once

#include <ostream>
#include <string_view>

namespace hoana::session_tool {

// Writes "hoana-session: MESSAGE" and the usage on `err`; gives the exit status 2.
int usage_error(std::ostream& err, std::string_view message);

}  // namespace hoana::session_tool
