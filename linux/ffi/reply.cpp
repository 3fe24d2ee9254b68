// Building replies from session effects, and the reply family's accessors.
#include <type_traits>
#include <variant>

#include "linux/ffi/handles.h"
#include "linux/ffi/hoana.h"

namespace hoana::linux_ffi {
namespace {

namespace emits = linux_core::executor::emits;

// Flattens one effect into an item. Fields its kind does not use keep the values ReplyItem starts
// with. The effect is taken by mutable reference because its table is moved out.
ReplyItem to_item(linux_core::executor::Emit& emit) {
  ReplyItem item;
  // The number is the alternative's position in the variant plus one, so Commit, the third, is 3.
  // Zero stays free for "no such item". Reordering the variant would renumber the kinds that C
  // callers compare against.
  item.kind = static_cast<std::uint32_t>(emit.index()) + 1;
  std::visit(
      [&item](auto& effect) {
        using E = std::decay_t<decltype(effect)>;
        // Alternatives without a branch here, such as HideTable, carry nothing but their kind.
        if constexpr (std::is_same_v<E, emits::Preedit>) {
          item.text = c_text(effect.text);
          item.caret = effect.caret;
        } else if constexpr (std::is_same_v<E, emits::Commit>) {
          item.text = c_text(effect.text);
        } else if constexpr (std::is_same_v<E, emits::DeleteSurrounding>) {
          item.delete_offset = effect.offset;
          item.delete_count = effect.count;
        } else if constexpr (std::is_same_v<E, emits::ShowTable>) {
          // Moving takes over the candidate and label strings; the effect is not read again
          // afterwards.
          ReplyTable table = std::move(effect.table);
          // Each string is cut in place, so the lists keep their length and a candidate's index is
          // unchanged.
          for (auto& text : table.candidates) text = c_text(text);
          for (auto& text : table.labels) text = c_text(text);
          // Only this branch fills the optional, which is how table_at tells a table item from the
          // others.
          item.table = std::move(table);
        }
      },
      emit);
  return item;
}

// Gives null for a null reply or an index past the end; the accessors below turn that into 0,
// false or "".
const ReplyItem* item_at(const HoanaReply* reply, size_t item) {
  if (reply == nullptr || item >= reply->items.size()) return nullptr;
  return &reply->items[item];
}

// Null covers three cases alike: no reply, no such item, and an item that has no table.
const ReplyTable* table_at(const HoanaReply* reply, size_t item) {
  const ReplyItem* found = item_at(reply, item);
  return found != nullptr && found->table ? &*found->table : nullptr;
}

// The text stays owned by the vector; past its end the answer is a static "".
const char* text_at(const std::vector<std::string>& texts, size_t index) {
  return index < texts.size() ? texts[index].c_str() : "";
}

}  // namespace

// C readers stop at the first NUL, so cutting there makes the stored size agree with what they
// see. A text without one is copied whole.
std::string c_text(const std::string& text) { return text.substr(0, text.find('\0')); }

// Takes the effects by value so that to_item may move out of them. Items keep the order of the
// effects, one for each. The caller owns the reply and releases it with hoana_reply_free.
HoanaReply* make_reply(std::vector<linux_core::executor::Emit> emits, bool handled) {
  // Owned here until the release below, so a throw while items are built frees the reply.
  auto reply = std::make_unique<HoanaReply>();
  reply->items.reserve(emits.size());
  for (auto& emit : emits) reply->items.push_back(to_item(emit));
  reply->handled = handled;
  return reply.release();
}

}  // namespace hoana::linux_ffi

using hoana::linux_ffi::item_at;
using hoana::linux_ffi::table_at;
using hoana::linux_ffi::text_at;

extern "C" {

bool hoana_reply_handled(const HoanaReply* reply) noexcept {
  return reply != nullptr && reply->handled;
}
size_t hoana_reply_count(const HoanaReply* reply) noexcept {
  return reply != nullptr ? reply->items.size() : 0;
}
// Zero is never a real kind, since to_item numbers from 1, so it marks an index past the end.
uint32_t hoana_reply_kind(const HoanaReply* reply, size_t item) noexcept {
  const auto* found = item_at(reply, item);
  return found != nullptr ? found->kind : 0;
}
// Also "" for an item whose kind carries no text. The pointer lasts until hoana_reply_free.
const char* hoana_reply_text(const HoanaReply* reply, size_t item) noexcept {
  const auto* found = item_at(reply, item);
  return found != nullptr ? found->text.c_str() : "";
}
uint32_t hoana_reply_caret(const HoanaReply* reply, size_t item) noexcept {
  const auto* found = item_at(reply, item);
  return found != nullptr ? found->caret : 0;
}
// Signed, as the offset may be negative: an effect of offset -2 and count 2 is read back as -2
// here and 2 from the count.
int32_t hoana_reply_delete_offset(const HoanaReply* reply, size_t item) noexcept {
  const auto* found = item_at(reply, item);
  return found != nullptr ? found->delete_offset : 0;
}
uint32_t hoana_reply_delete_count(const HoanaReply* reply, size_t item) noexcept {
  const auto* found = item_at(reply, item);
  return found != nullptr ? found->delete_count : 0;
}
// Deleting null does nothing. Otherwise every text pointer taken from the reply's items and tables
// ends here.
void hoana_reply_free(HoanaReply* reply) noexcept { delete reply; }

// Zero means an empty table as well as none; hoana_reply_kind tells the two apart.
size_t hoana_reply_table_count(const HoanaReply* reply, size_t item) noexcept {
  const auto* table = table_at(reply, item);
  return table != nullptr ? table->candidates.size() : 0;
}
// Both indexes are checked, `item` by table_at and `index` by text_at, so either one out of range
// gives "".
const char* hoana_reply_table_candidate(const HoanaReply* reply, size_t item,
                                        size_t index) noexcept {
  const auto* table = table_at(reply, item);
  return table != nullptr ? text_at(table->candidates, index) : "";
}
// Counted apart from the candidates, because nothing here makes the two lists equally long.
size_t hoana_reply_table_label_count(const HoanaReply* reply, size_t item) noexcept {
  const auto* table = table_at(reply, item);
  return table != nullptr ? table->labels.size() : 0;
}
const char* hoana_reply_table_label(const HoanaReply* reply, size_t item, size_t index) noexcept {
  const auto* table = table_at(reply, item);
  return table != nullptr ? text_at(table->labels, index) : "";
}
// Zero can be a real cursor too, so ask for the kind before relying on it.
uint32_t hoana_reply_table_cursor(const HoanaReply* reply, size_t item) noexcept {
  const auto* table = table_at(reply, item);
  return table != nullptr ? table->cursor : 0;
}
uint32_t hoana_reply_table_page_size(const HoanaReply* reply, size_t item) noexcept {
  const auto* table = table_at(reply, item);
  return table != nullptr ? table->page_size : 0;
}
bool hoana_reply_table_cursor_visible(const HoanaReply* reply, size_t item) noexcept {
  const auto* table = table_at(reply, item);
  return table != nullptr && table->cursor_visible;
}
bool hoana_reply_table_vertical(const HoanaReply* reply, size_t item) noexcept {
  const auto* table = table_at(reply, item);
  return table != nullptr && table->vertical;
}

}  // extern "C"
