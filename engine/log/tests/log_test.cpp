/*
 * Checks the facade from the caller's side: what enabled reports, what reaches a sink and how
 * fields are rendered. The sink is global to the process, so each test that installs one also
 * removes it, leaving the next to start without any.
 */
#include "engine/log/log.h"

#include <gtest/gtest.h>

namespace hoana::log {
namespace {

TEST(Log, NoSinkMeansNothingEnabled) {
  for (Level l : {Level::Error, Level::Warn, Level::Info, Level::Debug}) EXPECT_FALSE(enabled(l));
  error("test", "test.event", "k", 1);  // must be a silent no-op
}

TEST(Log, CaptureRecordsEventAndFields) {
  ScopedCapture capture;
  warn("storage", "storage.write_dropped", "store", "user_frequency", "queued", 256, "full", true);
  debug("settings", "settings.reload", "from_revision", std::uint64_t{7});
  auto recs = capture.records();
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0].level, Level::Warn);
  EXPECT_EQ(recs[0].target, "storage");
  EXPECT_EQ(recs[0].text(), "storage.write_dropped store=user_frequency queued=256 full=true");
  ASSERT_NE(recs[0].field("queued"), nullptr);
  EXPECT_EQ(*recs[0].field("queued"), "256");
  EXPECT_EQ(recs[0].field("missing"), nullptr);
  EXPECT_EQ(capture.events("settings.reload").size(), 1u);
}

TEST(Log, SinkLevelFilters) {
  struct ErrorsOnly : Sink {
    std::vector<std::string> seen;
    void write(const Record& r) override { seen.push_back(r.event); }
    // Warn and Error pass, despite the struct's name.
    Level max_level() const override { return Level::Warn; }
  };
  auto sink = std::make_shared<ErrorsOnly>();
  set_sink(sink);
  EXPECT_TRUE(enabled(Level::Warn));
  EXPECT_FALSE(enabled(Level::Info));
  info("t", "dropped");
  error("t", "kept");
  set_sink(nullptr);
  error("t", "after");
  // "dropped" fails the level check in emit, and "after" comes when no sink is left, so just the
  // one event arrives.
  EXPECT_EQ(sink->seen, std::vector<std::string>{"kept"});
}

}  // namespace
}  // namespace hoana::log
