// What the C interface's opaque handles hold, and the conversion of session effects into replies.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "linux/core/context_session.h"
#include "linux/core/emit.h"
#include "linux/core/runtime.h"

struct HoanaRuntime {
  std::shared_ptr<hoana::linux_core::runtime::Runtime> runtime;
};

// Each engine entry forwards to one operation of the session.
struct HoanaEngine {
  // Holds the runtime the session works on for as long as the session lives.
  std::shared_ptr<hoana::linux_core::runtime::Runtime> runtime;
  hoana::linux_core::session::ContextSession session;
};

namespace hoana::linux_ffi {

// Its texts already cut at a NUL, so C reads each whole.
using ReplyTable = linux_core::executor::LookupTableContent;

struct ReplyItem {
  std::optional<ReplyTable> table;
  std::string text;
  std::uint32_t kind = 0;
  std::uint32_t caret = 0;
  std::int32_t delete_offset = 0;
  std::uint32_t delete_count = 0;
};

// A text as C reads it: up to its first NUL.
std::string c_text(const std::string& text);
// The same, in a malloc'd copy the caller releases with hoana_string_free.
char* owned_c_text(std::string_view text);

}  // namespace hoana::linux_ffi

struct HoanaReply {
  std::vector<hoana::linux_ffi::ReplyItem> items;
  bool handled = false;
};

namespace hoana::linux_ffi {

struct MenuEntry {
  std::string id;
  std::string title;
  std::string detail;
  bool is_separator = false;
};

}  // namespace hoana::linux_ffi

struct HoanaMenu {
  std::vector<hoana::linux_ffi::MenuEntry> entries;
};

namespace hoana::linux_ffi {

HoanaReply* make_reply(std::vector<linux_core::executor::Emit> emits, bool handled);

}  // namespace hoana::linux_ffi
