/*
 * Checks the text emit_lines gives for each kind of Emit listed, comparing whole vectors so that a
 * missing, extra or reordered line fails.
 */
#include "tools/hoana-session/emit_lines.h"

#include <gtest/gtest.h>

namespace hoana::session_tool {
namespace {

namespace emits = linux_core::executor::emits;
using linux_core::executor::Emit;

TEST(SessionToolEmitLines, OneLinePerEffectAndPerRow) {
  struct Case {
    Emit emit;
    std::vector<std::string> lines;
  };
  // Table labels are joined by commas on the header line, not put on the "cand" rows; an empty
  // label keeps its place, so {"", "q"} prints as ",q".
  const Case cases[] = {
      {emits::Preedit{"tsia\xCC\x8Dh", 6}, {"preedit \"tsia\xCC\x8Dh\" 6"}},
      {emits::HidePreedit{}, {"hide-preedit"}},
      {emits::Commit{"\xE9\xA3\x9F"}, {"commit \"\xE9\xA3\x9F\""}},
      {emits::DeleteSurrounding{-1, 1}, {"delete -1 1"}},
      {emits::ShowTable{{{"a b", "c"}, {"", "q"}, 1, 9, true, false}},
       {"table 2 cursor=1 page=9 visible horizontal labels=,q", "cand 0 a b", "cand 1 c"}},
      {emits::ShowTable{{{}, {}, 0, 9, false, true}},
       {"table 0 cursor=0 page=9 hidden vertical labels="}},
      {emits::HideTable{}, {"hide-table"}},
      {emits::StatusChanged{}, {"status"}},
      {emits::ShowModeInfo{}, {"mode-info"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    EXPECT_EQ(emit_lines(c.emit), c.lines);
  }
}

}  // namespace
}  // namespace hoana::session_tool
