// What a settings job gives back to its page, and what the two list jobs are asked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "desktop/core/settings/presentation.h"

namespace hoana::desktop_core::settings {

struct JobOutcome {
  std::optional<presentation::PageMessage> message;
  // Every job asks for a reload, whether it succeeded or not.
  bool reload = true;
  bool operator==(const JobOutcome&) const = default;
};

// The search text as typed and the zero-based page of a list job.
struct PageQuery {
  std::string filter;
  std::uint64_t page = 0;
};

}  // namespace hoana::desktop_core::settings
