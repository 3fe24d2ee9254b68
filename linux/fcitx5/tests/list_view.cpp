/*
 * Builds lookup tables, replays them through the addon into a harness's context, and copies what
 * the resulting candidate list exposes into plain values. A table goes from table_of, through
 * vertical if wanted, into show, which wraps it in a one-item reply and returns the list the panel
 * then holds. view_of reads that list into a ListView. The view owns its strings, so it can still
 * be compared after the panel has moved on to another list.
 */
#include "linux/fcitx5/tests/list_view.h"

#include <stdexcept>
#include <utility>

#include "linux/fcitx5/candidates.h"
#include "linux/ffi/handles.h"

namespace fcitx::hoana::testing {

// The label count is independent of the word count: 3 words with the default labels give w0, w1,
// w2 and the labels 1 to 9. A count of 0 leaves the table without candidates.
LookupTableContent table_of(int count, std::uint32_t page_size, std::uint32_t cursor, bool visible,
                            int labels, const std::string& word) {
  LookupTableContent table;
  for (int i = 0; i < count; ++i) table.candidates.push_back(word + std::to_string(i));
  for (int i = 1; i <= labels; ++i) table.labels.push_back(std::to_string(i));
  table.page_size = page_size;
  table.cursor = cursor;
  table.cursor_visible = visible;
  return table;
}

LookupTableContent vertical(LookupTableContent table) {
  table.vertical = true;
  return table;
}

// The reference does not keep the list alive, since the shared pointer taken here ends with the
// cast. Use it only while the panel still holds this list.
const CommonCandidateList& shown_list(Harness& harness) {
  const auto* list =
      dynamic_cast<const CommonCandidateList*>(harness.panel().candidateList().get());
  // The cast gives null both for an empty panel and for a list of another type, so either one
  // throws.
  if (list == nullptr) throw std::runtime_error("no candidate list shown");
  return *list;
}

const CommonCandidateList& show(Harness& harness, LookupTableContent table) {
  namespace emits = ::hoana::linux_core::executor::emits;
  harness.state().replay(
      ::hoana::linux_ffi::make_reply({emits::ShowTable{std::move(table)}}, true));
  return shown_list(harness);
}

ListView view_of(const CommonCandidateList& list) {
  ListView view{list.currentPage(),
                list.cursorIndex(),
                list.layoutHint(),
                list.totalPages(),
                list.hasPrev(),
                list.hasNext(),
                {},
                {},
                {},
                {}};
  // Runs over all pages by global index, while the next loop uses positions within the current
  // page. Three words at two per page give three entries in words but two in page_words on the
  // first page.
  for (int i = 0; i < list.totalSize(); ++i)
    view.words.push_back(list.candidateFromAll(i).text().toString());
  for (int i = 0; i < list.size(); ++i) {
    view.page_words.push_back(list.candidate(i).text().toString());
    view.labels.push_back(list.label(i).toString());
    const auto* ours = dynamic_cast<const CandidateWordImpl*>(&list.candidate(i));
    view.indices.push_back(ours != nullptr ? ours->index() : -1);
  }
  return view;
}

// Has to stay in ListView's namespace, because GoogleTest finds it by argument-dependent lookup.
void PrintTo(const ListView& view, std::ostream* out) {
  auto list = [out](const char* name, const auto& items) {
    *out << " " << name << "=[";
    // A comma follows every item, the last too, as in words=[w0,w1,].
    for (const auto& item : items) *out << item << ",";
    *out << "]";
  };
  *out << "page=" << view.page << " cursor=" << view.cursor
       << " layout=" << static_cast<int>(view.layout) << " pages=" << view.total_pages
       << " prev=" << view.has_prev << " next=" << view.has_next;
  list("words", view.words);
  list("page", view.page_words);
  list("labels", view.labels);
  list("indices", view.indices);
}

}  // namespace fcitx::hoana::testing
