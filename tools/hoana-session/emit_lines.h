// The lines `keys` prints for a session's effects, one per effect and one per table row.
#pragma once

#include <string>
#include <vector>

#include "linux/core/emit.h"

namespace hoana::session_tool {

// preedit "TEXT" CARET, hide-preedit, commit "TEXT", delete OFFSET COUNT,
// table N cursor=C page=P visible|hidden vertical|horizontal labels=a,b,… then cand I TEXT per
// row, hide-table, status, mode-info.
std::vector<std::string> emit_lines(const linux_core::executor::Emit& emit);

}  // namespace hoana::session_tool
