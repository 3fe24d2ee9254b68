/*
 * Picks the provider out of the source and compares its snapshot with the one held, by pointer.
 * Without a provider the default document from the constructor stays in force.
 */
#include "desktop/storage/settings_writer.h"

namespace hoana::desktop_storage::settings_writer {

SettingsWriter SettingsWriter::over(Source source, std::optional<std::string> text) {
  SettingsWriter writer(std::move(source), std::move(text));
  // Taking the snapshot now keeps the first `refresh` from reporting a change against the
  // constructor's placeholder document.
  if (LiveSettings* live = writer.live()) writer.current_ = live->current();
  return writer;
}

LiveSettings* SettingsWriter::live() const {
  if (const auto* source = std::get_if<Live>(&source_)) return source->live.get();
  if (const auto* source = std::get_if<SharedLive>(&source_)) return source->live.get();
  return nullptr;
}

bool SettingsWriter::refresh() {
  LiveSettings* provider = live();
  if (provider == nullptr) return false;
  std::shared_ptr<const SettingsDocument> next = provider->current();
  const bool changed = next != current_;
  current_ = std::move(next);
  return changed;
}

}  // namespace hoana::desktop_storage::settings_writer
