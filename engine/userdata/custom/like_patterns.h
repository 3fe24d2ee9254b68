// LIKE patterns for the settings pages' text filters, matched with ESCAPE '\'.
#pragma once

#include <string>
#include <string_view>

namespace hoana::userdata::custom_dictionary {

// Backslash, percent sign and underscore each preceded by a backslash.
std::string escaped_for_like(std::string_view text);

struct FilterPatterns {
  std::string roman;  // tone digits of the filter turned into marks, as readings are stored
  std::string hanzi;  // the filter as typed
};

// "%...%" patterns that find the filter anywhere in the reading or in the word.
FilterPatterns filter_patterns(std::string_view filter);

}  // namespace hoana::userdata::custom_dictionary
