/*
 * Checks the two halves of pruning a learning table: LearningCapacity counts writes and says when
 * a check is due, and CapacityLimits deletes rows once the table is over its maximum. The first
 * test needs no database; the second runs enforce by hand on a small table, so the counter plays
 * no part in it.
 */
#include "engine/userdata/capacity.h"

#include <gtest/gtest.h>

#include "engine/lexicon/tests/test_files.h"
#include "engine/userdata/tests/store_fixture.h"

namespace hoana::userdata::capacity {
namespace {

TEST(LearningCapacity, AsksEveryIntervalAndResetsTheCount) {
  LearningCapacity capacity(LearningCapacity::frequency());
  for (int n = 1; n < 100; ++n) EXPECT_FALSE(capacity.should_enforce(1)) << n;
  EXPECT_TRUE(capacity.should_enforce(1));
  EXPECT_TRUE(capacity.should_enforce(150));  // one big write, then back to 0
  // The 50 writes beyond the interval were dropped with the reset: had they been carried over, 99
  // more would have made 149 and returned true here.
  EXPECT_FALSE(capacity.should_enforce(99));
  EXPECT_TRUE(capacity.should_enforce(1));
}

TEST(LearningCapacity, PrunesOneBatchOfTheLeastUsedAboveTheMaximum) {
  lexicon::testing::TempDir dir;
  sqlite::Connection connection = testing::connect(dir / "c.db");
  testing::exec(connection,
                "CREATE TABLE user_frequency (id INTEGER PRIMARY KEY, count INTEGER, "
                "last_used TIMESTAMP)");
  const CapacityLimits limits{"user_frequency", 10, 4, 100};
  // Ten rows: counts 1..10, the rows of count 1 and 2 with two times each.
  testing::exec(connection,
                "INSERT INTO user_frequency (count, last_used) VALUES "
                "(1, '2024-01-02 00:00:00'), (1, '2024-01-01 00:00:00'), "
                "(2, '2024-01-01 00:00:00'), (3, '2024-01-01 00:00:00'), "
                "(4, '2024-01-01 00:00:00'), (5, '2024-01-01 00:00:00'), "
                "(6, '2024-01-01 00:00:00'), (7, '2024-01-01 00:00:00'), "
                "(8, '2024-01-01 00:00:00'), (9, '2024-01-01 00:00:00')");
  // Ten rows is exactly the maximum, so the check succeeds and deletes nothing.
  ASSERT_TRUE(limits.enforce(connection));
  EXPECT_EQ(testing::query(connection, "SELECT COUNT(*) FROM user_frequency"), 10);
  testing::exec(connection,
                "INSERT INTO user_frequency (count, last_used) VALUES (50, '2024-01-01 00:00:00')");
  ASSERT_TRUE(limits.enforce(connection));
  // The eleventh row puts the table over 10, and the four lowest counts, 1, 1, 2 and 3, go. That
  // leaves seven rows with 4 as the smallest count.
  EXPECT_EQ(testing::query(connection, "SELECT COUNT(*) FROM user_frequency"), 10 + 1 - 4);
  EXPECT_EQ(testing::query(connection, "SELECT MIN(count) FROM user_frequency"), 4);

  // Far above: still one batch per check.
  for (int n = 0; n < 20; ++n) {
    testing::exec(connection, "INSERT INTO user_frequency (count, last_used) VALUES (100, NULL)");
  }
  ASSERT_TRUE(limits.enforce(connection));
  // 27 rows are 17 too many, yet one call removes 4 and leaves 23, still above the maximum.
  EXPECT_EQ(testing::query(connection, "SELECT COUNT(*) FROM user_frequency"), 7 + 20 - 4);
}

}  // namespace
}  // namespace hoana::userdata::capacity
