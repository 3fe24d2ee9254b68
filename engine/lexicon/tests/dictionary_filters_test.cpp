/*
 * Checks how the switches a user has on decide which dictionary records are shown and which source
 * flags they keep. A table drives record_source_test with an enabled bitmask, a record's sources
 * and its subcollections. The second test pins the bitmask built from the default switches and
 * passes it through the same function, so the two halves must agree on where each bit sits.
 */
#include "engine/lexicon/dictionary_filters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "protos/common.pb.h"

namespace hoana::lexicon::dictionary_filters {
namespace {

// These bits have the same place in the enabled bitmask and in a record's source mask.
constexpr std::uint32_t kKautian = 0x1;
constexpr std::uint32_t kHoanatv = 0x2;
constexpr std::uint32_t kKhiin = 0x200;
constexpr std::uint32_t kVariant = 0x1000;
// kautian on with subcollection filtering and only the main collection enabled.
constexpr std::uint32_t kMainOnly = kKautian | (1u << 13) | (1u << 14);
// Record subcollection bit n pairs with bitmask bit 14 + n, so bit 12 pairs with bit 26.
constexpr std::uint32_t kAltReadingBit = 1u << 26;  // record subcollection bit 12

// std::nullopt means the record is hidden, while 0 means it is shown with no source flag left.
TEST(RecordSourceTest, Table) {
  struct Case {
    const char* name;
    // b is the enabled bitmask, m the record's sources and s its subcollections. With b =
    // kMainOnly | kHoanatv, m = 0x3 and s = 2, subcollection bit 1 needs bit 15, which is off;
    // kautian's bit is cleared and 0x2 remains.
    std::uint32_t b, m, s;
    std::optional<std::uint32_t> expected;
  };
  const Case cases[] = {
      {"all sources lets variant and khiin through", kAllSources, kVariant | kKhiin, 0,
       kVariant | kKhiin},
      {"all sources still clears kautian outside every subcollection", kAllSources, kKautian, 0,
       0u},
      {"all sources keeps kautian in a subcollection", kAllSources, kKautian, 1, kKautian},
      {"variant record needs the variant bit", kKautian, kKautian | kVariant, 0, std::nullopt},
      {"variant record with the variant bit", kKautian | kVariant, kKautian | kVariant, 0,
       kKautian | kVariant},
      {"khiin record needs the khiin bit", kKautian, kKautian | kKhiin, 0, std::nullopt},
      {"khiin record with the khiin bit", kKhiin, kKhiin, 0, kKhiin},
      {"no filtering without bit 13", kKautian, kKautian, 0, kKautian},
      {"main collection enabled", kMainOnly, kKautian, 1, kKautian},
      {"kautian-only record outside the enabled subcollections", kMainOnly, kKautian, 2,
       std::nullopt},
      {"shared record keeps its other source", kMainOnly | kHoanatv, kKautian | kHoanatv, 2,
       kHoanatv},
      {"shared record whose other source is off", kMainOnly, kKautian | kHoanatv, 2, std::nullopt},
      {"alt_reading toggle pairs with subcollection bit 12",
       kKautian | (1u << 13) | (1u << 14) | kAltReadingBit, kKautian, 1u << 12, kKautian},
      {"nothing enabled", 0, kKautian, 1, std::nullopt},
      {"record of no source under a real bitmask", kKautian, 0, 0, std::nullopt},
      {"record of no source under all sources", kAllSources, 0, 0, 0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(record_source_test(c.b, c.m, c.s), c.expected);
  }
}

TEST(DefaultSwitches, WhatANewUserSees) {
  // kautian, hoanatv, kungge, stti, khpoo, dev and lkk; every subcollection of kautian.
  const std::uint32_t sources = 0x1 | 0x2 | 0x40 | 0x80 | 0x100 | 0x400 | 0x800;
  EXPECT_EQ(default_filter_bitmask(), sources | (0x1FFFu << 14) | (1u << 13));
  EXPECT_EQ(default_filter_bitmask(), dictionary_filter_bitmask(default_source_toggles()));
  EXPECT_EQ(association_bitmask(default_source_toggles()), 0x1u | 0x2 | 0x40 | 0x80 | 0x100);
  // An iTaigi-only word is hidden, one that the corpus supplement also holds is not.
  EXPECT_EQ(record_source_test(default_filter_bitmask(), 0x4, 0), std::nullopt);
  // One enabled source is enough to show the record, and the flag of the disabled source 0x4 stays
  // in the answer.
  EXPECT_EQ(record_source_test(default_filter_bitmask(), 0x4 | 0x400, 0), 0x4u | 0x400);
  EXPECT_EQ(record_source_test(default_filter_bitmask(), kKautian, 1u << 12), kKautian);
}

}  // namespace
}  // namespace hoana::lexicon::dictionary_filters
