#include "engine/ranking/score.h"

#include <gtest/gtest.h>

#include <sstream>

namespace hoana::ranking::score {
namespace {

TEST(FrequencyMapTest, GetFallsBackOnlyFromAGivenReading) {
  FrequencyMap map;
  map.insert("食", "tsia̍h", {3, 100});
  map.insert("食", "", {1, 50});
  map.insert("飯", "pn̄g", {7, 70});

  struct Case {
    const char* display;
    const char* reading;
    FrequencyData expected;
  };
  const Case cases[] = {
      {"食", "tsia̍h", {3, 100}},  // exact entry
      {"食", "tsiah", {1, 50}},   // absent reading: the word's any-reading entry
      {"食", "", {1, 50}},        // the any-reading entry itself
      {"飯", "", {0, 0}},         // an empty reading never picks some other reading
      {"飯", "puīnn", {0, 0}},    // absent reading and no any-reading entry
      {"茶", "tê", {0, 0}},       // absent word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.display) + " / " + c.reading);
    EXPECT_EQ(map.get(c.display, c.reading), c.expected);
    // The word's hash made beforehand finds the same entry.
    EXPECT_EQ(map.get(text::HashedText::of(c.display), c.reading), c.expected);
  }
}

TEST(FrequencyMapTest, InsertOverwrites) {
  FrequencyMap map;
  map.insert("食", "tsia̍h", {3, 100});
  map.insert("食", "tsia̍h", {1, 200});
  EXPECT_EQ(map.get("食", "tsia̍h"), (FrequencyData{1, 200}));
  EXPECT_EQ(map.by_display.at("食").size(), 1U);
}

TEST(FrequencyMapTest, DebugTextNamesTypeAndFieldsInKeyOrder) {
  FrequencyMap map;
  map.insert("b", "x", {2, 0});
  map.insert("a", "y\"", {-1, 9});
  map.insert("a", "", {1, 5});
  std::ostringstream out;
  out << map;
  EXPECT_EQ(out.str(),
            "FrequencyMap { by_display: {"
            "\"a\": {\"\": FrequencyData { count: 1, last_used_ms: 5 }, "
            "\"y\\\"\": FrequencyData { count: -1, last_used_ms: 9 }}, "
            "\"b\": {\"x\": FrequencyData { count: 2, last_used_ms: 0 }}} }");
}

}  // namespace
}  // namespace hoana::ranking::score
