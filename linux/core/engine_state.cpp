#include "linux/core/engine_state.h"

namespace hoana::linux_core::session {

const desktop_core::keys::bindings::ComposingKeyBindings& KeptBindings::of(
    const std::shared_ptr<const desktop_core::settings::document::SettingsDocument>& document) {
  if (document != document_) {
    // Forgotten first, so that bindings that fail to build leave none kept.
    document_.reset();
    bindings_ = desktop_core::keys::bindings::ComposingKeyBindings::from_document(
        *document, desktop_core::DesktopPlatform::Linux);
    document_ = document;
  }
  return bindings_;
}

SymbolPicker SymbolPicker::open(std::vector<std::string> symbols) {
  auto selection = selection::LookupSelection::make(symbols.size(), selection::kPageSize);
  return SymbolPicker{std::move(symbols), selection};
}

}  // namespace hoana::linux_core::session
