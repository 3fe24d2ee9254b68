// IBus's lookup table as a serialisable: the shown candidate list, its labels and layout.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "linux/ibus/glib_ref.h"

namespace hoana::linux_ibus::reuse {
class KeptValues;
}

namespace hoana::linux_ibus::wire {

// A table's fields besides its two lists.
struct TableFields {
  std::uint32_t page_size = 0;
  std::uint32_t cursor_position = 0;
  bool cursor_visible = false;
  bool wrap_around = false;
  // 0 horizontal, 1 vertical.
  std::uint8_t orientation = 0;
};

struct LookupTable : TableFields {
  std::vector<std::string> candidates;
  std::vector<std::string> labels;
};
// With `kept`, lists equal to the ones it last sent are shared, not built again.
glib::Variant lookup_table(const LookupTable& table, reuse::KeptValues* kept = nullptr);

// A table whose lists stay with their owner, so no candidate is copied to build it.
struct LookupTableView : TableFields {
  std::span<const std::string> candidates;
  std::span<const std::string> labels;
};
glib::Variant lookup_table(const LookupTableView& table, reuse::KeptValues* kept = nullptr);

// A shown list's labels as IBus draws them: an empty label is sent as " ", and a list without
// labels gets one " " per row of a page. They are `labels` themselves when nothing changes, else
// kept in `padded`.
std::span<const std::string> shown_labels(const std::vector<std::string>& labels,
                                          std::uint32_t page_size,
                                          std::vector<std::string>& padded);
// A shown candidate list as IBus draws it, with the labels above; it never wraps.
LookupTable shown_table(std::vector<std::string> candidates, std::vector<std::string> labels,
                        std::uint32_t page_size, std::uint32_t cursor_position, bool cursor_visible,
                        bool vertical);
// The table sent to hide the list: empty, page size 9.
LookupTable hidden_table();

}  // namespace hoana::linux_ibus::wire
