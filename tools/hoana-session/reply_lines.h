// The lines `keys` prints for a reply read through the C interface.
#pragma once

#include <string>
#include <vector>

#include "linux/ffi/hoana.h"

namespace hoana::session_tool {

// The reply's items, in order, as `emit_lines` writes them; nothing for a null reply.
std::vector<std::string> reply_lines(const HoanaReply* reply);

}  // namespace hoana::session_tool
