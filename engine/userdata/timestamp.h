// Wall-clock texts and numbers of the user-data stores.
#pragma once

#include <cstdint>
#include <string>

namespace hoana::userdata::timestamp {

// "YYYY-MM-DD HH:MM:SS" in UTC, the form of SQLite's CURRENT_TIMESTAMP.
std::string utc_timestamp_now();

}  // namespace hoana::userdata::timestamp
