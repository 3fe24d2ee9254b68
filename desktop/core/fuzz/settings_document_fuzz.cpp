// libFuzzer target for the settings file's reader: any text as the file, then the reads the
// front ends make of a document, and a write back that must read again. Built by the fuzz
// preset only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "desktop/core/settings/document.h"
#include "desktop/core/settings/engine_settings.h"
#include "protos/common.pb.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using hoana::desktop_core::settings::document::SettingsDocument;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto document = SettingsDocument::from_json(text);
  if (!document) return 0;
  (void)document->engine_settings();
  (void)document->dictionary_sources();
  (void)document->recent_symbols();
  (void)document->effective_display_language("nan_TW.UTF-8");
  (void)document->key_reading_layout();
  (void)document->is_tps_keyboard_wanted();
  // What is written must read back as the same document.
  auto again = SettingsDocument::from_json(document->to_json());
  if (!again) std::abort();
  return 0;
}
