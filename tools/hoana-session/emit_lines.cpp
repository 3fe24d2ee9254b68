/*
 * Turns one session effect into printable lines by visiting the variant and choosing the format by
 * the alternative it holds. An effect gives one line, except a table, which table_lines spreads
 * over a heading and its rows.
 */
#include "tools/hoana-session/emit_lines.h"

#include <type_traits>
#include <variant>

namespace hoana::session_tool {
namespace {

namespace emits = linux_core::executor::emits;

// The text goes in unescaped, so a quote or line break inside it is printed as it is.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::vector<std::string> table_lines(const linux_core::executor::LookupTableContent& table) {
  std::string labels;
  for (std::size_t i = 0; i < table.labels.size(); ++i) {
    if (i != 0) labels += ',';
    labels += table.labels[i];
  }
  // Candidates x and y with labels 1 and 2 can give "table 2 cursor=0 page=5 visible vertical
  // labels=1,2", then "cand 0 x" and "cand 1 y". Rows count from 0, whatever the labels say.
  std::vector<std::string> lines = {
      "table " + std::to_string(table.candidates.size()) +
      " cursor=" + std::to_string(table.cursor) + " page=" + std::to_string(table.page_size) +
      (table.cursor_visible ? " visible" : " hidden") +
      (table.vertical ? " vertical" : " horizontal") + " labels=" + labels};
  for (std::size_t i = 0; i < table.candidates.size(); ++i) {
    lines.push_back("cand " + std::to_string(i) + " " + table.candidates[i]);
  }
  return lines;
}

}  // namespace

std::vector<std::string> emit_lines(const linux_core::executor::Emit& emit) {
  return std::visit(
      [](const auto& e) -> std::vector<std::string> {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, emits::Preedit>) {
          return {"preedit " + quoted(e.text) + " " + std::to_string(e.caret)};
        } else if constexpr (std::is_same_v<E, emits::HidePreedit>) {
          return {"hide-preedit"};
        } else if constexpr (std::is_same_v<E, emits::Commit>) {
          return {"commit " + quoted(e.text)};
        } else if constexpr (std::is_same_v<E, emits::DeleteSurrounding>) {
          return {"delete " + std::to_string(e.offset) + " " + std::to_string(e.count)};
        } else if constexpr (std::is_same_v<E, emits::ShowTable>) {
          return table_lines(e.table);
        } else if constexpr (std::is_same_v<E, emits::HideTable>) {
          return {"hide-table"};
        } else if constexpr (std::is_same_v<E, emits::StatusChanged>) {
          return {"status"};
        } else {
          // Whatever is not named above lands here, so a new alternative would print as mode-info
          // until it gets its own branch.
          return {"mode-info"};
        }
      },
      emit);
}

}  // namespace hoana::session_tool
