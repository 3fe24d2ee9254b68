/*
 * Turns the input panel of a context into plain text lines and picks out those that a key changed.
 * view_of copies the panel into strings, so a view stays valid after the panel moves on, and
 * changed_lines compares two such copies.
 */
#include "tools/hoana-fcitx5-type/panel_lines.h"

#include <fcitx/candidatelist.h>
#include <fcitx/inputpanel.h>
#include <fcitx/text.h>

namespace hoana::fcitx5_type {
namespace {

// The cursor is a byte offset into the UTF-8 text: "ab" with cursor 1 gives "a\|b". A negative
// cursor adds no mark, and the upper bound matters because insert throws beyond the end.
std::string with_cursor(const fcitx::Text& text) {
  std::string shown = text.toString();
  const int cursor = text.cursor();
  if (cursor >= 0 && static_cast<std::size_t>(cursor) <= shown.size())
    shown.insert(static_cast<std::size_t>(cursor), "|");
  return shown;
}

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::vector<std::string> candidate_lines(const fcitx::CandidateList* list) {
  // No list prints the same header as an empty one, so the reader needs no special case.
  if (list == nullptr) return {"candidates: 0 page=0 cursor=-1"};
  const auto* bulk = list->toBulk();
  const auto* pageable = list->toPageable();
  // The bulk interface counts the words of all pages; without it only the current page can be
  // counted.
  const int total = bulk != nullptr ? bulk->totalSize() : list->size();
  const int page = pageable != nullptr ? pageable->currentPage() : 0;
  std::vector<std::string> lines{"candidates: " + std::to_string(total) +
                                 " page=" + std::to_string(page) +
                                 " cursor=" + std::to_string(list->cursorIndex())};
  for (int i = 0; i < list->size(); ++i) {
    lines.push_back("cand " + trimmed(list->label(i).toString()) + " " +
                    list->candidate(i).text().toString());
  }
  return lines;
}

}  // namespace

PanelView view_of(fcitx::InputContext& context) {
  fcitx::InputPanel& panel = context.inputPanel();
  return PanelView{with_cursor(panel.clientPreedit()), with_cursor(panel.preedit()),
                   candidate_lines(panel.candidateList().get())};
}

std::vector<std::string> changed_lines(const PanelView& before, const PanelView& now) {
  std::vector<std::string> lines;
  // A text that became empty is a change too and prints its label with nothing after it.
  if (now.client_preedit != before.client_preedit)
    lines.push_back("client-preedit: " + now.client_preedit);
  if (now.preedit != before.preedit) lines.push_back("preedit: " + now.preedit);
  // One changed word or cursor move repeats the whole block, header included, so the page can be
  // read without earlier output.
  if (now.candidates != before.candidates)
    lines.insert(lines.end(), now.candidates.begin(), now.candidates.end());
  return lines;
}

}  // namespace hoana::fcitx5_type
