#include "engine/userdata/timestamp.h"

#include <chrono>
#include <cstdio>

namespace hoana::userdata::timestamp {

std::string utc_timestamp_now() {
  using namespace std::chrono;
  const auto now = floor<seconds>(system_clock::now());
  const auto since_epoch = now.time_since_epoch().count() < 0 ? sys_seconds{} : now;
  const auto day = floor<days>(since_epoch);
  const year_month_day date{day};
  const hh_mm_ss time{since_epoch - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld:%02lld", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), long(time.hours().count()),
                long(time.minutes().count()), static_cast<long long>(time.seconds().count()));
  return text;
}

}  // namespace hoana::userdata::timestamp
