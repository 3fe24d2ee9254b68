#include <gtest/gtest.h>

#include "engine/userdata/handle.h"
#include "engine/userdata/tests/user_data_fixture.h"
#include "protos/text_format.h"

namespace hoana::userdata::requests {
namespace {

class PageRequestsTest : public testing::UserDataFixture {
 protected:
  std::expected<engine::UserDataResponse, RequestError> page(std::string_view text) {
    engine::UserDataRequest request;
    auto parsed = protos::parse_text(text, &request);
    EXPECT_TRUE(parsed) << text << ": " << (parsed ? "" : parsed.error());
    return handle::UserDataHandle().handle_page(stores_, request);
  }

  void record_meal(int times) {
    for (int i = 0; i < times; ++i) stores_->record_usage("食飯", "tsia̍h-pn̄g");
    stores_->frequency->database().wait_for_queued_writes();
  }
};

TEST_F(PageRequestsTest, RefusalsComeInTheirOrder) {
  struct Case {
    std::string_view request;
    std::string_view refusal;
  };
  const Case cases[] = {
      {"open { directory: '/tmp' }", "not a page request"},
      {"record_usage { display_text: 'x' }", "not a page request"},
      {"list_learning_records { kind: 2 order: 2 limit: 0 }", "unknown learning record kind"},
      {"list_learning_records { order: 2 limit: 0 }", "unknown learning record order"},
      {"list_learning_records { limit: 0 }", "learning records are listed by page"},
      {"set_learning_record_count { count: 3 }", "no learning record named"},
      {"set_learning_record_count { record { kind: 5 } }", "unknown learning record kind"},
      {"delete_learning_record { }", "no learning record named"},
      {"delete_learning_record { record { kind: -1 } }", "unknown learning record kind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    auto reply = page(c.request);
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().kind(), RequestError::Kind::Refused);
    EXPECT_EQ(reply.error().describe(), c.refusal);
  }
}

TEST_F(PageRequestsTest, LearningRecordsAreListedChangedAndDeleted) {
  record_meal(3);
  auto listed = page("list_learning_records { limit: 10 }");
  ASSERT_TRUE(listed) << listed.error().describe();
  ASSERT_EQ(listed->learning_records().records_size(), 1);
  const engine::LearningRecord record = listed->learning_records().records(0);
  EXPECT_EQ(record.id(), 1);
  EXPECT_EQ(record.count(), 3);
  EXPECT_EQ(record.last_used_ms() % 1000, 0);
  EXPECT_GT(record.last_used_ms(), 0);
  EXPECT_TRUE(record.can_add_to_custom_dictionary());
  EXPECT_EQ(listed->learning_records().total(), 1u);

  const std::string named = "record { id: 1 text: '食飯' tl: 'tsia̍h-pn̄g' }";
  auto saved = page("set_learning_record_count { " + named + " count: 5000000 }");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->learning_record_saved().record().count(), 1000000);
  auto stale = page(
      "set_learning_record_count { record { id: 1 text: '食糜' tl: 'tsia̍h-pn̄g' } "
      "count: 2 }");
  ASSERT_TRUE(stale);
  EXPECT_TRUE(stale->has_learning_record_saved());
  EXPECT_FALSE(stale->learning_record_saved().has_record());

  auto removed = page("delete_learning_record { " + named + " }");
  ASSERT_TRUE(removed);
  EXPECT_TRUE(removed->learning_record_deleted().removed());
  auto again = page("delete_learning_record { " + named + " }");
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->learning_record_deleted().removed());
}

TEST_F(PageRequestsTest, StoreThatIsNotOpenFailsAsStorage) {
  exec("user_frequency.db", "PRAGMA user_version = 99");
  open_stores();
  auto listed = page("list_learning_records { limit: 10 }");
  ASSERT_FALSE(listed);
  EXPECT_EQ(listed.error().kind(), RequestError::Kind::Storage);
  EXPECT_EQ(listed.error().describe(), "user_frequency.db is not open");
}

}  // namespace
}  // namespace hoana::userdata::requests
