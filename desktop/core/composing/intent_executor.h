// The steps of key handling between the composing manager and the front end that do not
// depend on the front end: committing a candidate from the table, refreshing and
// re-presenting the list, the automatic space, full-width punctuation, and whether a key that
// would pass through must be consumed after all. The front end is reached only through
// IntentSurface.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/core/composing/effect_executor.h"
#include "desktop/core/composing/manager.h"
#include "desktop/core/composing/presentation.h"
#include "desktop/core/keys/key_event.h"
#include "desktop/core/keys/navigation.h"
#include "desktop/core/settings/document.h"

namespace hoana::desktop_core::composing::intent_executor {

inline constexpr std::string_view kTarget = "hoana_desktop_core::composing::intent_executor";

using presentation::CandidateSource;
using settings::document::SettingsDocument;

// The front end's side of executing an intent; it also receives the manager's effects.
class IntentSurface : public ComposingEffectExecutor {
 public:
  // The candidate list is gone.
  virtual void list_closed() = 0;
  // `source` is the list to show now.
  virtual void list_changed(const CandidateSource& source) = 0;
  // Inserts text into the document outside any composition.
  virtual void insert_external(std::string_view text) = 0;
  // The presented entry a slot key (0 to 8) stands for.
  virtual std::optional<std::size_t> index_for_key_slot(std::size_t slot) = 0;
  // Replaces the automatic space just before the cursor by `text`; false when it cannot.
  virtual bool swap_preceding_space(std::string_view text) = 0;
  virtual bool navigate(keys::navigation::CandidateNavigation direction) = 0;
  // An automatic space now stands before the cursor.
  virtual void note_auto_space() = 0;
};

bool is_tps(const SettingsDocument& document);
// A raw preedit wrote romanisation: every input mode but the phonetic symbols.
bool raw_preedit_wrote_romanization(const SettingsDocument& document);
bool auto_space_gate(const SettingsDocument& document, bool allowed);
// The full-width form of the text while Han characters are the output; otherwise nothing.
std::optional<std::string> document_punctuation(const SettingsDocument& document,
                                                std::string_view text);
bool pass_through_may_consume(const keys::key_event::KeyEventSnapshot& snapshot,
                              const SettingsDocument& document, bool auto_space_pending);

// Fetches the list afresh (nothing when the candidate window is off); tells no surface.
void refresh_list(const SettingsDocument& document, manager::ComposingManager& manager,
                  CandidateSource& source);
// After a change of the display settings: whether a list is shown afterwards.
bool represent_list(const SettingsDocument& document, manager::ComposingManager& manager,
                    CandidateSource& source, bool refetch);
// Commits the presented entry `index`; `flip` asks for its other script.
void commit_candidate(std::optional<std::size_t> index, bool flip, const SettingsDocument& document,
                      manager::ComposingManager& manager, CandidateSource& source,
                      IntentSurface& surface);

void append_auto_space(bool allowed, const SettingsDocument& document, IntentSurface& surface);
// Punctuation typed right after an automatic space takes the space's place and the space
// moves behind it; false when the caller should insert the text as usual.
bool swap_auto_space(std::string_view text, const SettingsDocument& document,
                     manager::ComposingManager& manager, IntentSurface& surface);

}  // namespace hoana::desktop_core::composing::intent_executor
