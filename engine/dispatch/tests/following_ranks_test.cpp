// The kept merge of the user's following words into the dictionary's ranks against the cold
// merge: whatever was merged before, each answer holds exactly this base and these rows.
#include "engine/dispatch/user_data/kept/following_ranks.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace hoana::dispatch::user_data::kept {
namespace {

using ranking::context::ContextRanks;
using Rows = std::vector<userdata::association::FollowingRow>;

std::shared_ptr<const ContextRanks> merge(const ContextRanks& base, const Rows& rows) {
  auto own = std::make_shared<ContextRanks>(base);
  for (const auto& row : rows) own->insert(row.next_word, row.next_tl, 1);
  return own;
}

std::string text_of(const ContextRanks& ranks) {
  std::ostringstream out;
  out << ranks;
  return out.str();
}

std::shared_ptr<const ContextRanks> ranks_of(std::string word) {
  auto ranks = std::make_shared<ContextRanks>();
  ranks->insert(std::move(word), "a", 5);
  return ranks;
}

TEST(FollowingRanksTest, EveryBaseAndRowsAnswerAsMergedAfresh) {
  const auto first = ranks_of("first");
  const auto second = ranks_of("second");
  // The same content under another identity: ranks are known again by identity alone.
  const auto first_again = ranks_of("first");
  const Rows one = {{"chia", "tsia", 1, 0}};
  const Rows two = {{"chia", "tsia", 1, 0}, {"ho", "ho2", 3, 0}};
  const Rows other_reading = {{"chia", "tsiah", 1, 0}};
  struct Case {
    const char* name;
    std::shared_ptr<const ContextRanks> base;
    Rows rows;
  };
  const Case cases[] = {
      {"first", first, one},         {"again", first, one},
      {"more rows", first, two},     {"another reading", first, other_reading},
      {"another base", second, one}, {"same content", first_again, one},
      {"back", first, one},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto kept = following_ranks(c.base, c.rows, merge);
    EXPECT_EQ(text_of(*kept), text_of(*merge(*c.base, c.rows)));
  }
}

}  // namespace
}  // namespace hoana::dispatch::user_data::kept
