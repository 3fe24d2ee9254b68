// The session state of one input context: what it offers, where its table's cursor is, and the
// few facts that carry over from one key to the next.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/core/composing/presentation.h"
#include "desktop/core/keys/bindings.h"
#include "desktop/core/keys/shortcut_actions.h"
#include "linux/core/selection.h"
#include "linux/platform/raw_key.h"

namespace hoana::linux_core::session {

using linux_platform::key_translation::RawKey;

// IBus capability bit: the client can report and delete the text around the cursor.
inline constexpr std::uint32_t kSurroundingTextCapability = 1u << 5;

struct SymbolPicker {
  // In display order.
  std::vector<std::string> symbols;
  selection::LookupSelection selection;

  static SymbolPicker open(std::vector<std::string> symbols);
};

// The key bindings and global shortcuts of the settings document last read, made again only
// for another document: documents are shared read-only, and every key reads them.
class KeptBindings {
 public:
  const desktop_core::keys::bindings::ComposingKeyBindings& of(
      const std::shared_ptr<const desktop_core::settings::document::SettingsDocument>& document);
  const desktop_core::keys::shortcut_actions::ShortcutChords& shortcuts_of(
      const std::shared_ptr<const desktop_core::settings::document::SettingsDocument>& document);

 private:
  void read(
      const std::shared_ptr<const desktop_core::settings::document::SettingsDocument>& document);

  std::shared_ptr<const desktop_core::settings::document::SettingsDocument> document_;
  desktop_core::keys::bindings::ComposingKeyBindings bindings_;
  desktop_core::keys::shortcut_actions::ShortcutChords shortcuts_;
};

struct EngineState {
  // The candidate list offered to this context.
  desktop_core::composing::presentation::CandidateSource candidates;
  // Present while the picker is open.
  std::optional<SymbolPicker> symbol_picker;
  // Over the rows the table shows.
  selection::LookupSelection selection;
  // IBus capability numbering; written by the front end only.
  std::uint32_t capabilities = 0;
  // The previous key ended with an automatic space after a commit.
  bool auto_space_pending = false;
  // Written by the front end only.
  bool password_field = false;
  // The last table effect sent showed the table, so exactly one hide must follow.
  bool table_shown = false;
  // The telex guide occupies the candidate table.
  bool guide_shown = false;
  // The global action already performed for a key that is still held down.
  std::optional<desktop_core::keys::shortcut_actions::ShortcutAction> pending_shortcut;
  KeptBindings bindings;

  bool has_candidates() const { return !candidates.candidates().empty(); }
  bool surrounding_text() const { return (capabilities & kSurroundingTextCapability) != 0; }
  // Count 0, page size 9, cursor 0, not shifted.
  void reset_selection() { selection = selection::LookupSelection{}; }
};

}  // namespace hoana::linux_core::session
