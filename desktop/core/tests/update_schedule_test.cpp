/*
 * Checks when an update check falls due: the stored time is compared with a clock value the caller
 * passes in, and stamping moves it 86,400,000 past that value. No test has to wait or read a
 * clock.
 */
#include "desktop/core/settings/update_schedule.h"

#include <gtest/gtest.h>

#include <limits>

#include "desktop/core/settings/setting_keys.h"

namespace hoana::desktop_core::settings::update_schedule {
namespace {

using document::SettingsDocument;

TEST(UpdateSchedule, DueFromTheStampOn) {
  SettingsDocument d;
  // An absent stamp acts as time 0, so 0 is due and -1 is not.
  EXPECT_TRUE(is_due(d, 0));
  EXPECT_FALSE(is_due(d, -1));
  d.set_raw_string("updateNextCheckMs", "soon");
  EXPECT_TRUE(is_due(d, 0));

  d.set_i64(document::kUpdateNextCheckMs, 1000);
  const std::uint64_t revision = d.revision();
  EXPECT_TRUE(claim_due_check(d, 1000));
  EXPECT_EQ(d.i64(document::kUpdateNextCheckMs), 1000 + 86'400'000);
  EXPECT_EQ(d.revision(), revision + 1);
  // The first claim moved the stamp to 86,401,000, so a second at 1001 gets nothing and must leave
  // the revision alone.
  EXPECT_FALSE(claim_due_check(d, 1001));
  EXPECT_EQ(d.revision(), revision + 1);

  stamp_next_check(d, 5);
  EXPECT_EQ(d.i64(document::kUpdateNextCheckMs), 5 + 86'400'000);
}

TEST(UpdateSchedule, StampSaturatesAtTheEndOfTime) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // Adding 86,400,000 to any of these would pass the int64 maximum, for the last one by exactly 1.
  // The case after the loop lands on the maximum without clamping.
  for (const std::int64_t now : {kMax, kMax - 1, kMax - 86'400'000 + 1}) {
    SCOPED_TRACE(now);
    SettingsDocument d;
    stamp_next_check(d, now);
    EXPECT_EQ(d.i64(document::kUpdateNextCheckMs), kMax);
    // Still not due again before the end of the range.
    EXPECT_FALSE(is_due(d, now == kMax ? kMax - 1 : now));
  }
  SettingsDocument d;
  stamp_next_check(d, kMax - 86'400'000);
  EXPECT_EQ(d.i64(document::kUpdateNextCheckMs), kMax);
}

}  // namespace
}  // namespace hoana::desktop_core::settings::update_schedule
