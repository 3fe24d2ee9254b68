// The clock as the stores write it: SQLite's CURRENT_TIMESTAMP text, and whole Unix seconds.
#pragma once

#include <cstdint>
#include <string>

namespace hoana::userdata::timestamp {

// "YYYY-MM-DD HH:MM:SS" in UTC, the form of SQLite's CURRENT_TIMESTAMP.
std::string utc_timestamp_now();
// Whole seconds since the Unix epoch; 0 when the clock reads earlier.
std::uint64_t unix_seconds_now();
// The text of utc_timestamp_now for a given second.
std::string utc_timestamp(std::uint64_t unix_seconds);

}  // namespace hoana::userdata::timestamp
