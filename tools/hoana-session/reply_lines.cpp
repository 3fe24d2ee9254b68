/*
 * Reads a reply item by item through the C accessors, rebuilds each item as an effect and lets
 * emit_lines word it. An item is addressed by its index in the reply, and a table's candidate or
 * label by a second index inside that item.
 */
#include "tools/hoana-session/reply_lines.h"

#include <cstddef>

#include "linux/core/emit.h"
#include "tools/hoana-session/emit_lines.h"

namespace hoana::session_tool {
namespace {

namespace executor = linux_core::executor;
namespace emits = executor::emits;

executor::LookupTableContent table_of(const HoanaReply* reply, std::size_t item) {
  executor::LookupTableContent table;
  for (std::size_t i = 0; i < hoana_reply_table_count(reply, item); ++i) {
    table.candidates.emplace_back(hoana_reply_table_candidate(reply, item, i));
  }
  // Labels have a count of their own, so the loop does not assume one label for each candidate.
  for (std::size_t i = 0; i < hoana_reply_table_label_count(reply, item); ++i) {
    table.labels.emplace_back(hoana_reply_table_label(reply, item, i));
  }
  table.cursor = hoana_reply_table_cursor(reply, item);
  table.page_size = hoana_reply_table_page_size(reply, item);
  table.cursor_visible = hoana_reply_table_cursor_visible(reply, item);
  table.vertical = hoana_reply_table_vertical(reply, item);
  return table;
}

// The effect as the C side reads it back, so the one formatter prints both.
executor::Emit emit_of(const HoanaReply* reply, std::size_t item) {
  // The kind is read first because it decides which accessors are called for the item.
  switch (hoana_reply_kind(reply, item)) {
    case HOANA_REPLY_PREEDIT:
      return emits::Preedit{hoana_reply_text(reply, item), hoana_reply_caret(reply, item)};
    case HOANA_REPLY_HIDE_PREEDIT:
      return emits::HidePreedit{};
    case HOANA_REPLY_COMMIT:
      return emits::Commit{hoana_reply_text(reply, item)};
    case HOANA_REPLY_DELETE_SURROUNDING:
      return emits::DeleteSurrounding{hoana_reply_delete_offset(reply, item),
                                      hoana_reply_delete_count(reply, item)};
    case HOANA_REPLY_SHOW_TABLE:
      return emits::ShowTable{table_of(reply, item)};
    case HOANA_REPLY_HIDE_TABLE:
      return emits::HideTable{};
    case HOANA_REPLY_STATUS_CHANGED:
      return emits::StatusChanged{};
    // Any kind not listed above becomes ShowModeInfo, so it prints as mode-info.
    default:
      return emits::ShowModeInfo{};
  }
}

}  // namespace

std::vector<std::string> reply_lines(const HoanaReply* reply) {
  std::vector<std::string> lines;
  for (std::size_t item = 0; item < hoana_reply_count(reply); ++item) {
    // An item can add several lines: a table of three candidates adds four, its heading and three
    // rows.
    for (auto& line : emit_lines(emit_of(reply, item))) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace hoana::session_tool
