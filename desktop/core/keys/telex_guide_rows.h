// The rows of the telex tone-key guide: which letter types which tone or initial.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/core/strings/string_resolver.h"

namespace hoana::desktop_core::keys::telex_guide_rows {

struct TelexGuideRow {
  std::string label;
  std::string_view keys;

  bool operator==(const TelexGuideRow&) const = default;
};

// The nine rows; `input_mode` is the settings' input mode (0 Tâi-lô, 1 Pe̍h-ōe-jī, 2 phonetic
// symbols): 1 spells the two initials in Pe̍h-ōe-jī, every other mode in Tâi-lô.
std::vector<TelexGuideRow> telex_guide_rows(std::uint8_t input_mode,
                                            const strings::StringResolver& strings);

}  // namespace hoana::desktop_core::keys::telex_guide_rows
