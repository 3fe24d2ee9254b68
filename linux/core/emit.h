// What one session call asks the front end to do: an ordered list of effects and whether the key
// was consumed. Front ends replay the list in order and add no behaviour of their own.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace hoana::linux_core::executor {

// The candidate table a front end draws; it holds every page, the front end pages it.
struct LookupTableContent {
  std::vector<std::string> candidates;
  // The slot labels of one page: nine for candidate and symbol tables, none for the guide.
  std::vector<std::string> labels;
  // Index into `candidates`.
  std::uint32_t cursor = 0;
  std::uint32_t page_size = 0;
  bool cursor_visible = false;
  bool vertical = false;

  bool operator==(const LookupTableContent&) const = default;
};

namespace emits {
struct Preedit {
  std::string text;
  // Unicode scalar values from the start of `text`.
  std::uint32_t caret = 0;
  bool operator==(const Preedit&) const = default;
};
struct HidePreedit {
  bool operator==(const HidePreedit&) const = default;
};
struct Commit {
  std::string text;
  bool operator==(const Commit&) const = default;
};
// Characters around the cursor: `offset` from it, then `count` of them.
struct DeleteSurrounding {
  std::int32_t offset = 0;
  std::uint32_t count = 0;
  bool operator==(const DeleteSurrounding&) const = default;
};
struct ShowTable {
  LookupTableContent table;
  bool operator==(const ShowTable&) const = default;
};
struct HideTable {
  bool operator==(const HideTable&) const = default;
};
// The mode label, icon and menu must be read again.
struct StatusChanged {
  bool operator==(const StatusChanged&) const = default;
};
// The front end's transient input-method information.
struct ShowModeInfo {
  bool operator==(const ShowModeInfo&) const = default;
};
}  // namespace emits

// The variant index is the C interface's item kind minus one, so the order is fixed.
using Emit =
    std::variant<emits::Preedit, emits::HidePreedit, emits::Commit, emits::DeleteSurrounding,
                 emits::ShowTable, emits::HideTable, emits::StatusChanged, emits::ShowModeInfo>;

struct KeyReply {
  std::vector<Emit> emits;
  // The key is consumed and must not reach the application.
  bool handled = false;

  bool operator==(const KeyReply&) const = default;
};

}  // namespace hoana::linux_core::executor
