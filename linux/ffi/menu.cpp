// The menu snapshot and the mode indicator's strings, read from the current settings.
#include <cstdlib>
#include <cstring>
#include <new>

#include "linux/core/chrome.h"
#include "linux/ffi/guard.h"
#include "linux/ffi/handles.h"
#include "linux/ffi/hoana.h"

namespace hoana::linux_ffi {
namespace {

namespace chrome = linux_core::chrome;

// Gives the menu accessors their single null and range check. The pointer refers into the menu's
// own vector, so it lasts only as long as the menu.
const MenuEntry* entry_at(const HoanaMenu* menu, size_t index) {
  if (menu == nullptr || index >= menu->entries.size()) return nullptr;
  return &menu->entries[index];
}

// The mode string `read` gives for the runtime's current settings, as a new C string.
template <typename Read>
char* mode_string(const char* function, const HoanaRuntime* runtime, Read read) {
  // A null runtime is answered before the guard is entered, so it leaves no log record.
  if (runtime == nullptr) return nullptr;
  // Anything thrown inside, by the settings, by `read` or by the copy, ends as a null string under
  // the name given in `function`, and does not cross the C boundary.
  return guarded<char*>(function, nullptr, [runtime, read] {
    const auto document = runtime->runtime->desktop.settings()->current();
    // The string `read` returns is a temporary that lives until the full expression ends, long
    // enough for owned_c_text to copy from its view.
    return owned_c_text(read(*runtime->runtime, *document));
  });
}

}  // namespace

// The copy comes from malloc, so it must be released with free and not with delete.
char* owned_c_text(std::string_view text) {
  // Without a NUL, find gives npos and the whole text is kept. With one, the five bytes "ab\0cd"
  // become "ab".
  text = text.substr(0, text.find('\0'));
  // The extra byte holds the terminator: "ab" takes three bytes. An empty text still allocates
  // one, so it gives "" and not null.
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  // Throwing lets the guard in mode_string turn a failed allocation into its null answer.
  if (copy == nullptr) throw std::bad_alloc();
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

}  // namespace hoana::linux_ffi

using hoana::linux_ffi::entry_at;
using hoana::linux_ffi::guarded;
using hoana::linux_ffi::MenuEntry;
using hoana::linux_ffi::mode_string;
namespace chrome = hoana::linux_core::chrome;
using Runtime = hoana::linux_core::runtime::Runtime;
using Document = hoana::desktop_core::settings::document::SettingsDocument;

extern "C" {

// Copies each row's strings into the menu, so settings changed later do not alter it. The caller
// owns the result and releases it with hoana_menu_free; null means a null runtime or a failure.
HoanaMenu* hoana_runtime_menu(const HoanaRuntime* runtime) noexcept {
  if (runtime == nullptr) return nullptr;
  return guarded<HoanaMenu*>("hoana_runtime_menu", nullptr, [runtime] {
    // Held by unique_ptr until every row is in, so a throw halfway frees the partial menu.
    auto menu = std::make_unique<HoanaMenu>();
    for (const auto& item : chrome::menu_items(*runtime->runtime)) {
      if (item.separator) {
        menu->entries.push_back(MenuEntry{{}, {}, {}, true});
      } else {
        // A row without a detail is stored with an empty one, so hoana_menu_detail reads "" for
        // both.
        menu->entries.push_back(MenuEntry{
            hoana::linux_ffi::c_text(std::string(item.id)), hoana::linux_ffi::c_text(item.title),
            hoana::linux_ffi::c_text(item.detail.value_or("")), false});
      }
    }
    return menu.release();
  });
}

// Unlike the symbol and the icon, the label is worked out from the runtime as well as the settings
// document.
char* hoana_runtime_mode_label(const HoanaRuntime* runtime) noexcept {
  return mode_string("hoana_runtime_mode_label", runtime,
                     [](Runtime& r, const Document& d) { return chrome::mode_label(r, d); });
}

char* hoana_runtime_mode_symbol(const HoanaRuntime* runtime) noexcept {
  return mode_string("hoana_runtime_mode_symbol", runtime, [](Runtime&, const Document& d) {
    return std::string(chrome::mode_symbol(chrome::mode_indicator(d)));
  });
}

char* hoana_runtime_mode_icon(const HoanaRuntime* runtime) noexcept {
  return mode_string("hoana_runtime_mode_icon", runtime, [](Runtime&, const Document& d) {
    return std::string(chrome::mode_icon(chrome::mode_indicator(d)));
  });
}

size_t hoana_menu_count(const HoanaMenu* menu) noexcept {
  return menu != nullptr ? menu->entries.size() : 0;
}
// The text belongs to the menu and must not be used after hoana_menu_free. An index out of range
// gives "", never null.
const char* hoana_menu_id(const HoanaMenu* menu, size_t index) noexcept {
  const auto* entry = entry_at(menu, index);
  return entry != nullptr ? entry->id.c_str() : "";
}
const char* hoana_menu_title(const HoanaMenu* menu, size_t index) noexcept {
  const auto* entry = entry_at(menu, index);
  return entry != nullptr ? entry->title.c_str() : "";
}
const char* hoana_menu_detail(const HoanaMenu* menu, size_t index) noexcept {
  const auto* entry = entry_at(menu, index);
  return entry != nullptr ? entry->detail.c_str() : "";
}
// False also answers an index out of range, so rows must be bounded with hoana_menu_count.
bool hoana_menu_is_separator(const HoanaMenu* menu, size_t index) noexcept {
  const auto* entry = entry_at(menu, index);
  return entry != nullptr && entry->is_separator;
}
void hoana_menu_free(HoanaMenu* menu) noexcept { delete menu; }

}  // extern "C"
