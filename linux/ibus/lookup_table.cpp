/*
 * Builds IBus lookup tables in two stages: shown_table and hidden_table fill a plain LookupTable,
 * and lookup_table packs one into a variant. Both overloads end in the view form, which reads the
 * lists in place and can share the kept variant of an unchanged list.
 */
#include "linux/ibus/lookup_table.h"

#include <algorithm>
#include <utility>

#include "linux/ibus/reuse.h"
#include "linux/ibus/wire.h"

namespace hoana::linux_ibus::wire {

Variant lookup_table(const LookupTable& table, reuse::KeptValues* kept) {
  return lookup_table(LookupTableView{table, table.candidates, table.labels}, kept);
}

Variant lookup_table(const LookupTableView& table, reuse::KeptValues* kept) {
  Builder builder = serializable("IBusLookupTable");
  // The order of these appends must match the type string given to finish: the numbers and flags
  // are its `uubbi`, the two lists its `avav`.
  field_u32(builder, table.page_size);
  field_u32(builder, table.cursor_position);
  field_bool(builder, table.cursor_visible);
  field_bool(builder, table.wrap_around);
  field_i32(builder, table.orientation);
  if (kept != nullptr) {
    builder.append(kept->candidates.of(table.candidates, text_array));
    builder.append(kept->labels.of(table.labels, text_array));
  } else {
    builder.append(text_array(table.candidates));
    builder.append(text_array(table.labels));
  }
  return std::move(builder).finish("(sa{sv}uubbiavav)");
}

std::span<const std::string> shown_labels(const std::vector<std::string>& labels,
                                          std::uint32_t page_size,
                                          std::vector<std::string>& padded) {
  // With page_size 5 this gives five " " labels. The returned span points into `padded`, which
  // must outlive it unchanged.
  if (labels.empty()) {
    padded.assign(page_size, " ");
    return padded;
  }
  if (std::ranges::none_of(labels, [](const std::string& label) { return label.empty(); }))
    return labels;
  // Labels "1", "", "3" become "1", " ", "3"; the caller's list stays as it was.
  padded = labels;
  for (std::string& label : padded) {
    if (label.empty()) label.push_back(' ');
  }
  return padded;
}

LookupTable shown_table(std::vector<std::string> candidates, std::vector<std::string> labels,
                        std::uint32_t page_size, std::uint32_t cursor_position, bool cursor_visible,
                        bool vertical) {
  LookupTable table;
  table.candidates = std::move(candidates);
  std::vector<std::string> padded;
  const auto shown = shown_labels(labels, page_size, padded);
  // Equal addresses mean the labels came back untouched and can be moved as they are; if both
  // lists are empty, either move gives an empty list.
  table.labels = shown.data() == labels.data() ? std::move(labels) : std::move(padded);
  table.page_size = page_size;
  table.cursor_position = cursor_position;
  table.cursor_visible = cursor_visible;
  table.wrap_around = false;
  table.orientation = vertical ? 1 : 0;
  return table;
}

LookupTable hidden_table() {
  LookupTable table;
  table.page_size = 9;
  return table;
}

}  // namespace hoana::linux_ibus::wire
