// Every key of the settings document that the system reads or writes, with its default.
#pragma once

#include <array>
#include <string_view>

#include "desktop/core/settings/choices.h"
#include "desktop/core/settings/settings_key.h"

namespace hoana::desktop_core::settings::document {

using choices::CandidateDisplayChoice;
using choices::CandidateLayoutChoice;
using choices::CandidateSizeChoice;
using choices::InputMode;
using choices::SyllableSeparatorChoice;
using choices::ToneInputScheme;

// General.
inline constexpr SettingsKey<InputMode> kInputMode{"inputMode", InputMode::TaiLo};
// A plain text, unlike "inputMode" above it, so the compiler does not check that "tl" names any
// InputMode enumerator.
inline constexpr TextKey kLastRomanizationMode{"lastRomanizationMode", "tl"};
// Keys typed by a choice take an enumerator as their default, so a misspelt default fails to
// compile, which a misspelt text default would not.
inline constexpr SettingsKey<ToneInputScheme> kToneInputScheme{"toneInputScheme",
                                                               ToneInputScheme::Standard};
inline constexpr TextKey kKeyboardLayout{"keyboardLayout", "qwerty"};
inline constexpr BoolKey kIsTranslateSwapped{"isTranslateSwapped", true};
// The defaults in this list differ from switch to switch, so a reader has to go through the key:
// taking a missing entry as false would turn off, for example, "isTranslateSwapped", which
// defaults to true.
inline constexpr BoolKey kLiteralRomanCandidateEnabled{"literalRomanCandidateEnabled", false};
// Hyphen is what a document without this entry reads as. The older "hyphenlessRomanEnabled" switch
// therefore has to be converted before this key is read, or the choice it held would give way to
// the default.
inline constexpr SettingsKey<SyllableSeparatorChoice> kSyllableSeparator{
    "syllableSeparator", SyllableSeparatorChoice::Hyphen};
inline constexpr BoolKey kNasalMarkerUppercaseEnabled{"nasalMarkerUppercaseEnabled", true};
inline constexpr BoolKey kCandidateWindowEnabled{"candidateWindowEnabled", true};
inline constexpr BoolKey kAutoSpaceEnabled{"autoSpaceEnabled", false};
inline constexpr BoolKey kTpsKeyboardShown{"tpsKeyboardShown", false};

// Appearance.
inline constexpr SettingsKey<CandidateDisplayChoice> kCandidateDisplayMode{
    "candidateDisplayMode", CandidateDisplayChoice::SideBySide};
inline constexpr SettingsKey<CandidateLayoutChoice> kCandidateLayout{
    "candidateLayout", CandidateLayoutChoice::Vertical};
// The size is a named choice and not a number, so a size can be a default here only if
// CandidateSizeChoice has an enumerator for it.
inline constexpr SettingsKey<CandidateSizeChoice> kCandidateTextSize{"candidateTextSize",
                                                                     CandidateSizeChoice::Size20};
// Kept and written back; nothing reads it.
inline constexpr std::string_view kCandidateAppearanceMode = "candidateAppearanceMode";

// Dictionary sources, in the order the reset removes them.
inline constexpr BoolKey kMoeDictEnabled{"moeDictEnabled", true};
inline constexpr BoolKey kNewwordDictEnabled{"newwordDictEnabled", true};
// A source that is off by default goes back to off when a reset removes its entry, since a missing
// entry reads as the default. Changing a default here therefore also changes what a reset leads
// to, and what documents without the entry get.
inline constexpr BoolKey kIHoanaDictEnabled{"iHoanaDictEnabled", false};
inline constexpr BoolKey kTaiwanPlantDictEnabled{"taiwanPlantDictEnabled", false};
inline constexpr BoolKey kTaiHuaDictEnabled{"taiHuaDictEnabled", false};
inline constexpr BoolKey kTaiwanJapanDictEnabled{"taiwanJapanDictEnabled", false};
inline constexpr BoolKey kKunggeDictEnabled{"kunggeDictEnabled", true};
inline constexpr BoolKey kSttiDictEnabled{"sttiDictEnabled", true};
inline constexpr BoolKey kKhpooDictEnabled{"khpooDictEnabled", true};
inline constexpr BoolKey kVariantEnabled{"variantEnabled", false};
// This entry name lacks the "DictEnabled" ending of its neighbours, so entry names cannot be built
// from a pattern and have to be taken from the keys.
inline constexpr BoolKey kKhiin{"khiin", false};
inline constexpr BoolKey kLkkDictEnabled{"lkkDictEnabled", true};
inline constexpr BoolKey kDevDictEnabled{"devDictEnabled", true};
inline constexpr BoolKey kKautianAccentLukangEnabled{"kautianAccentLukangEnabled", true};
inline constexpr BoolKey kKautianAccentSansiaEnabled{"kautianAccentSansiaEnabled", true};
inline constexpr BoolKey kKautianAccentTaipakEnabled{"kautianAccentTaipakEnabled", true};
inline constexpr BoolKey kKautianAccentGilanEnabled{"kautianAccentGilanEnabled", true};
inline constexpr BoolKey kKautianAccentTainanEnabled{"kautianAccentTainanEnabled", true};
inline constexpr BoolKey kKautianAccentKaohsiungEnabled{"kautianAccentKaohsiungEnabled", true};
inline constexpr BoolKey kKautianAccentKinmenEnabled{"kautianAccentKinmenEnabled", true};
inline constexpr BoolKey kKautianAccentMakungEnabled{"kautianAccentMakungEnabled", true};
inline constexpr BoolKey kKautianAccentSintikEnabled{"kautianAccentSintikEnabled", true};
inline constexpr BoolKey kKautianAccentTaichungEnabled{"kautianAccentTaichungEnabled", true};
inline constexpr BoolKey kKautianNameAppendixEnabled{"kautianNameAppendixEnabled", true};
inline constexpr BoolKey kKautianAltReadingEnabled{"kautianAltReadingEnabled", true};

// Holds copies of the 25 keys above, names and defaults together. Removing these entries leaves 19
// sources on and 6 off by default. A new source needs both a line here and a larger size: with the
// size raised but no line added, the array still compiles and its last element is a key with an
// empty name and a false default, while a line too many does not compile.
inline constexpr std::array<BoolKey, 25> kDictionarySourceKeys = {
    kMoeDictEnabled,
    kNewwordDictEnabled,
    kIHoanaDictEnabled,
    kTaiwanPlantDictEnabled,
    kTaiHuaDictEnabled,
    kTaiwanJapanDictEnabled,
    kKunggeDictEnabled,
    kSttiDictEnabled,
    kKhpooDictEnabled,
    kVariantEnabled,
    kKhiin,
    kLkkDictEnabled,
    kDevDictEnabled,
    kKautianAccentLukangEnabled,
    kKautianAccentSansiaEnabled,
    kKautianAccentTaipakEnabled,
    kKautianAccentGilanEnabled,
    kKautianAccentTainanEnabled,
    kKautianAccentKaohsiungEnabled,
    kKautianAccentKinmenEnabled,
    kKautianAccentMakungEnabled,
    kKautianAccentSintikEnabled,
    kKautianAccentTaichungEnabled,
    kKautianNameAppendixEnabled,
    kKautianAltReadingEnabled,
};

// Never removed by a reset.
inline constexpr BoolKey kCustomDictEnabled{"customDictEnabled", true};
// The default equals the stored name of DisplayLanguage::Automatic, so a document without the
// entry follows the locale. The value is kept as text, and from_stored_name gives none for a text
// outside its six names, a case the reader has to handle.
inline constexpr TextKey kDisplayLanguage{"displayLanguage", "system"};
// The default is an empty span. A span does not own its elements, so a default with entries would
// need an array of static lifetime behind it.
inline constexpr TextListKey kRecentSymbols{"recentSymbols", {}};
// Kept as text, whereas pane_title takes a pane number, so the stored value cannot be handed to it
// unconverted.
inline constexpr TextKey kSelectedSettingsPane{"selectedSettingsPane", ""};
inline constexpr TextKey kFontType{"fontType", ""};
inline constexpr TextKey kCustomFontFile{"customFontFile", ""};
inline constexpr TextKey kInstalledFontFamily{"installedFontFamily", ""};
inline constexpr TextKey kInstalledFontFace{"installedFontFace", ""};
// Unix time in milliseconds. With the default 0 a check is due at once for a clock at or after
// 1970; claiming it then stores now plus 86,400,000, for example 1,000 becomes 86,401,000.
inline constexpr I64Key kUpdateNextCheckMs{"updateNextCheckMs", 0};

// The keys of the eight global actions, in action order: this prefix and the action's name.
inline constexpr std::string_view kGlobalShortcutPrefix = "globalShortcut.";
// The names are written out in full, so a lookup needs no joining of strings, but a change to the
// prefix has to be repeated in each line. The position is the action's number: 0 is
// toggleRomanization and 7 is openLastSettingsPane, so reordering the lines would give actions
// each other's chords.
inline constexpr std::array<std::string_view, 8> kGlobalShortcutKeys = {
    "globalShortcut.toggleRomanization",     "globalShortcut.toggleTps",
    "globalShortcut.toggleTranslateSwapped", "globalShortcut.cycleCandidateDisplayMode",
    "globalShortcut.showSymbolPicker",       "globalShortcut.showTelexGuide",
    "globalShortcut.showTpsKeyboard",        "globalShortcut.openLastSettingsPane",
};

// The keys of the seven composing actions' chords, in action order: this prefix and the
// action's name, and ".second" after it for the second chord.
inline constexpr std::string_view kComposingShortcutPrefix = "composingShortcut.";
// The two entry names for one action's chords. Both names are filled in for all seven actions, so
// code that writes the document has to look at the flag and not at whether the second name is
// empty.
struct ComposingShortcutKeys {
  std::string_view primary;
  std::string_view second;
  bool second_stored;  // only the three commit actions keep a second chord in the document
};
// Indexed by action number: 0 to 3 move through candidates and pages and have the flag false, 4 to
// 6 commit and have it true. The outer braces belong to std::array and the inner ones to the array
// it wraps.
inline constexpr std::array<ComposingShortcutKeys, 7> kComposingShortcutKeys = {{
    {"composingShortcut.nextCandidate", "composingShortcut.nextCandidate.second", false},
    {"composingShortcut.previousCandidate", "composingShortcut.previousCandidate.second", false},
    {"composingShortcut.pageForward", "composingShortcut.pageForward.second", false},
    {"composingShortcut.pageBackward", "composingShortcut.pageBackward.second", false},
    {"composingShortcut.confirmHighlighted", "composingShortcut.confirmHighlighted.second", true},
    {"composingShortcut.commitLiteral", "composingShortcut.commitLiteral.second", true},
    {"composingShortcut.commitAlternateScript", "composingShortcut.commitAlternateScript.second",
     true},
}};

// Older versions stored the separator as this switch; reading a file turns it into
// "syllableSeparator".
inline constexpr std::string_view kHyphenlessRomanEnabled = "hyphenlessRomanEnabled";

}  // namespace hoana::desktop_core::settings::document
