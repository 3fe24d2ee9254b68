// Tables shown through the addon's replay, and everything the panel can read of a list, for
// comparing lists built in different ways.
#pragma once

#include <fcitx/candidatelist.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "linux/core/emit.h"
#include "linux/fcitx5/tests/fcitx5_harness.h"

namespace fcitx::hoana::testing {

using ::hoana::linux_core::executor::LookupTableContent;

// Words `word`0, `word`1, ...; labels "1" to `labels`.
LookupTableContent table_of(int count, std::uint32_t page_size, std::uint32_t cursor, bool visible,
                            int labels = 9, const std::string& word = "w");

// The same table, laid out vertically.
LookupTableContent vertical(LookupTableContent table);

// The panel's list; throws when none is shown.
const CommonCandidateList& shown_list(Harness& harness);

// Replays the table into the harness's context and returns the list the panel then holds.
const CommonCandidateList& show(Harness& harness, LookupTableContent table);

struct ListView {
  int page;
  int cursor;
  CandidateLayoutHint layout;
  int total_pages;
  bool has_prev;
  bool has_next;
  // Every word of the list, then the page's, each read through its own call.
  std::vector<std::string> words;
  std::vector<std::string> page_words;
  std::vector<std::string> labels;
  // The position each word of the page gives the session; -1 for another module's word.
  std::vector<std::int64_t> indices;
  bool operator==(const ListView&) const = default;
};

ListView view_of(const CommonCandidateList& list);
// For GoogleTest's messages.
void PrintTo(const ListView& view, std::ostream* out);

}  // namespace fcitx::hoana::testing
