/*
 * Reads the system clock as whole Unix seconds and turns such a count into UTC text by calendar
 * arithmetic alone, with no time zone applied.
 */
#include "engine/userdata/timestamp.h"

#include <chrono>
#include <cstdio>

namespace hoana::userdata::timestamp {

std::uint64_t unix_seconds_now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

std::string utc_timestamp(std::uint64_t unix_seconds) {
  using namespace std::chrono;
  const sys_seconds at{seconds(static_cast<std::int64_t>(unix_seconds))};
  // Rounding down to the day gives its midnight, and the remainder is the time of day: 86461
  // splits into day 1 and 61 seconds, written "1970-01-02 00:01:01".
  const sys_days day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss time{at - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld:%02lld", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), long(time.hours().count()),
                long(time.minutes().count()), static_cast<long long>(time.seconds().count()));
  return text;
}

std::string utc_timestamp_now() { return utc_timestamp(unix_seconds_now()); }

}  // namespace hoana::userdata::timestamp
