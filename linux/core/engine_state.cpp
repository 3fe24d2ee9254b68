/*
 * Keeps the key bindings and shortcuts derived from a settings document until a different document
 * arrives, and pairs the symbol picker's list with a selection of the same length.
 */
#include "linux/core/engine_state.h"

namespace hoana::linux_core::session {

void KeptBindings::read(
    const std::shared_ptr<const desktop_core::settings::document::SettingsDocument>& document) {
  // Compares addresses, not contents. Holding the shared pointer keeps the old document alive, so
  // a new one cannot turn up at its address.
  if (document == document_) return;
  // Forgotten first, so that bindings that fail to build leave none kept.
  document_.reset();
  bindings_ = desktop_core::keys::bindings::ComposingKeyBindings::from_document(
      *document, desktop_core::DesktopPlatform::Linux);
  shortcuts_ = desktop_core::keys::shortcut_actions::chords_in(
      *document, desktop_core::DesktopPlatform::Linux);
  document_ = document;
}

const desktop_core::keys::bindings::ComposingKeyBindings& KeptBindings::of(
    const std::shared_ptr<const desktop_core::settings::document::SettingsDocument>& document) {
  read(document);
  return bindings_;
}

const desktop_core::keys::shortcut_actions::ShortcutChords& KeptBindings::shortcuts_of(
    const std::shared_ptr<const desktop_core::settings::document::SettingsDocument>& document) {
  read(document);
  return shortcuts_;
}

SymbolPicker SymbolPicker::open(std::vector<std::string> symbols) {
  // The count is taken before the symbols are moved into the picker.
  auto selection = selection::LookupSelection::make(symbols.size(), selection::kPageSize);
  return SymbolPicker{std::move(symbols), selection};
}

}  // namespace hoana::linux_core::session
