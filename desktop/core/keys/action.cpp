#include "desktop/core/keys/action.h"

#include <cstddef>

namespace hoana::desktop_core::keys::action {
namespace {

struct Names {
  std::string_view name;
  std::string_view primary_key;
  std::string_view second_key;
};

// Static texts, so that the key path looks settings up without building a name.
constexpr std::array<Names, 7> kNames{{
    {"nextCandidate", "composingShortcut.nextCandidate", "composingShortcut.nextCandidate.second"},
    {"previousCandidate", "composingShortcut.previousCandidate",
     "composingShortcut.previousCandidate.second"},
    {"pageForward", "composingShortcut.pageForward", "composingShortcut.pageForward.second"},
    {"pageBackward", "composingShortcut.pageBackward", "composingShortcut.pageBackward.second"},
    {"confirmHighlighted", "composingShortcut.confirmHighlighted",
     "composingShortcut.confirmHighlighted.second"},
    {"commitLiteral", "composingShortcut.commitLiteral", "composingShortcut.commitLiteral.second"},
    {"commitAlternateScript", "composingShortcut.commitAlternateScript",
     "composingShortcut.commitAlternateScript.second"},
}};

const Names& names_of(ComposingAction action) {
  return kNames[static_cast<std::size_t>(action) % kNames.size()];
}

}  // namespace

std::string_view name(ComposingAction action) { return names_of(action).name; }

bool has_stored_second(ComposingAction action) {
  return action == ComposingAction::ConfirmHighlighted ||
         action == ComposingAction::CommitLiteral ||
         action == ComposingAction::CommitAlternateScript;
}

std::string_view settings_key_name(ComposingAction action, ChordField field) {
  const Names& names = names_of(action);
  return field == ChordField::Second ? names.second_key : names.primary_key;
}

}  // namespace hoana::desktop_core::keys::action
