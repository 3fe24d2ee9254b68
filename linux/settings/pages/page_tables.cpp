/*
 * Describes settings rows as static tables and translates between them and the settings document.
 * For a choice row, `read_value` gives the stored value as a name, `selected_index` finds its
 * item, and `choice_edit` returns an edit that stores a newly chosen item. Switch rows do the same
 * with plain booleans. The edits are closures that change nothing until they are run on a
 * document, and the sensitivity functions read the document to tell when dependent rows may be
 * used.
 */
#include "linux/settings/pages/page_tables.h"

#include <array>
#include <nlohmann/json.hpp>

#include "desktop/core/settings/engine_settings.h"
#include "desktop/core/settings/presentation.h"
#include "desktop/core/strings/string_resolver.h"

namespace hoana::linux_settings::pages {
namespace {

namespace keys = desktop_core::settings::document;
using desktop_core::settings::choices::CandidateDisplayChoice;
using desktop_core::settings::engine_settings::InputModeSwitch;
using K = StringKey;

// The order matters here: `choice_edit` casts the item's index to `InputModeSwitch`, so choosing
// "poj" passes 1. Reordering the items without the enum would switch to the wrong mode.
constexpr std::array<ChoiceItem, 3> kInputModeItems{{
    {K::i18n_settings_tlMode, "tl"},
    {K::i18n_settings_pojMode, "poj"},
    {K::i18n_settings_tpsMode, "tps"},
}};
constexpr std::array<ChoiceItem, 2> kToneItems{{
    {K::i18n_settings_toneSchemeStandard, "standard"},
    {K::i18n_settings_toneSchemeTelex, "telex"},
}};
// Boolean rows spell their values "true" and "false", exactly as `read_value` returns them. A
// stored false therefore selects index 1, the romanised output.
constexpr std::array<ChoiceItem, 2> kOutputItems{{
    {K::i18n_settings_outputScriptHanji, "true"},
    {K::i18n_settings_outputScriptRoman, "false"},
}};
constexpr std::array<ChoiceItem, 3> kSeparatorItems{{
    {K::i18n_desktop_telexGuideHyphen, "hyphen"},
    {K::i18n_settings_syllableSeparatorSpace, "space"},
    {K::i18n_settings_syllableSeparatorNone, "none"},
}};
// Listed with true first, so default index 0 stands for true when nothing usable is stored.
constexpr std::array<ChoiceItem, 2> kNasalItems{{
    {K::i18n_settings_nasalMarkerUppercaseCapital, "true"},
    {K::i18n_settings_nasalMarkerUppercaseSmall, "false"},
}};
// These items carry no text key; `item_texts` makes their labels from the stored names instead.
// Each value must therefore be a name that `from_stored_name` knows, or its label falls back to
// the one for `Automatic`.
constexpr std::array<ChoiceItem, 6> kLanguageItems{{
    {std::nullopt, "system"},
    {std::nullopt, "hanji"},
    {std::nullopt, "en"},
    {std::nullopt, "ja"},
    {std::nullopt, "tailo"},
    {std::nullopt, "poj"},
}};
constexpr std::array<ChoiceItem, 2> kLayoutItems{{
    {K::i18n_desktop_candidateLayoutHorizontal, "horizontal"},
    {K::i18n_desktop_candidateLayoutVertical, "vertical"},
}};
// The desktop core numbers these 0, 1, 2 as side by side, romanisation only, combined.
constexpr std::array<ChoiceItem, 3> kDisplayItems{{
    {K::i18n_settings_candidateDisplayModeSideBySide, "sideBySide"},
    {K::i18n_settings_candidateDisplayModeCombined, "combined"},
    {K::i18n_settings_candidateDisplayModeRomanOnly, "romanOnly"},
}};

constexpr ChoiceRow kOutputScript{K::i18n_settings_outputScript, keys::kIsTranslateSwapped.name,
                                  ChoiceKind::Boolean, kOutputItems, 0};
// A `String` row is matched and stored by name, so its items may stand in a different order from
// the numbers the core uses.
constexpr ChoiceRow kCandidateDisplay{K::i18n_settings_candidateDisplayMode,
                                      keys::kCandidateDisplayMode.name, ChoiceKind::String,
                                      kDisplayItems, 0};

// `general_rows` hands out a span over this table, so it must live as long as the program. Choice
// and switch rows share it, and a new row needs the array size raised too.
const std::array<PageRow, 9> kGeneralRows{{
    ChoiceRow{K::i18n_settings_inputScript, keys::kInputMode.name, ChoiceKind::InputMode,
              kInputModeItems, 0},
    ChoiceRow{K::i18n_settings_toneInputScheme, keys::kToneInputScheme.name, ChoiceKind::String,
              kToneItems, 0},
    SwitchRow{K::i18n_settings_candidateWindow, keys::kCandidateWindowEnabled},
    SwitchRow{K::i18n_settings_literalRomanCandidate, keys::kLiteralRomanCandidateEnabled},
    kOutputScript,
    ChoiceRow{K::i18n_settings_syllableSeparator, keys::kSyllableSeparator.name, ChoiceKind::String,
              kSeparatorItems, 0},
    ChoiceRow{K::i18n_settings_nasalMarkerUppercase, keys::kNasalMarkerUppercaseEnabled.name,
              ChoiceKind::Boolean, kNasalItems, 0},
    SwitchRow{K::i18n_settings_autoSpace, keys::kAutoSpaceEnabled},
    ChoiceRow{K::i18n_settings_displayLanguage, keys::kDisplayLanguage.name,
              ChoiceKind::DisplayLanguage, kLanguageItems, 0},
}};

// Only "horizontal" reads as horizontal: "expandable" is shown, and then stored, as vertical.
constexpr std::array<ChoiceRow, 2> kAppearanceRows{{
    {K::i18n_desktop_candidateWindowLayout, keys::kCandidateLayout.name, ChoiceKind::String,
     kLayoutItems, 1},
    kCandidateDisplay,
}};

// The main switch for the sub rows below: `moe_sub_rows_sensitive` reads this same key.
constexpr SwitchRow kMoeRow{K::i18n_common_moeDict, keys::kMoeDictEnabled};
// Each row has its own key, so turning the main switch off makes the rows insensitive without
// changing what they store.
constexpr std::array<SwitchRow, 12> kMoeSubRows{{
    {K::i18n_dictionary_kautianAltReading, keys::kKautianAltReadingEnabled},
    {K::i18n_dictionary_kautianAccentLukang, keys::kKautianAccentLukangEnabled},
    {K::i18n_dictionary_kautianAccentSansia, keys::kKautianAccentSansiaEnabled},
    {K::i18n_dictionary_kautianAccentTaipak, keys::kKautianAccentTaipakEnabled},
    {K::i18n_dictionary_kautianAccentGilan, keys::kKautianAccentGilanEnabled},
    {K::i18n_dictionary_kautianAccentTainan, keys::kKautianAccentTainanEnabled},
    {K::i18n_dictionary_kautianAccentKaohsiung, keys::kKautianAccentKaohsiungEnabled},
    {K::i18n_dictionary_kautianAccentKinmen, keys::kKautianAccentKinmenEnabled},
    {K::i18n_dictionary_kautianAccentMakung, keys::kKautianAccentMakungEnabled},
    {K::i18n_dictionary_kautianAccentSintik, keys::kKautianAccentSintikEnabled},
    {K::i18n_dictionary_kautianAccentTaichung, keys::kKautianAccentTaichungEnabled},
    {K::i18n_dictionary_kautianNameAppendix, keys::kKautianNameAppendixEnabled},
}};
// Separate from the sub rows, so a page can disable those without touching these three.
constexpr std::array<SwitchRow, 3> kMoeGroupTail{{
    {K::i18n_common_newwordDict, keys::kNewwordDictEnabled},
    {K::i18n_common_kunggeDict, keys::kKunggeDictEnabled},
    {K::i18n_common_sttiDict, keys::kSttiDictEnabled},
}};
constexpr std::array<SwitchRow, 4> kOtherRows{{
    {K::i18n_common_iHoanaDict, keys::kIHoanaDictEnabled},
    {K::i18n_common_taiwanJapanDict, keys::kTaiwanJapanDictEnabled},
    {K::i18n_common_taiHuaDict, keys::kTaiHuaDictEnabled},
    {K::i18n_common_taiwanPlantDict, keys::kTaiwanPlantDictEnabled},
}};
constexpr std::array<SwitchRow, 5> kSupplementRows{{
    {K::i18n_dictionary_variantDictionary, keys::kVariantEnabled},
    {K::i18n_dictionary_khiin, keys::kKhiin},
    {K::i18n_common_accentDict, keys::kKhpooDictEnabled},
    {K::i18n_dictionary_lkkDict, keys::kLkkDictEnabled},
    {K::i18n_dictionary_devSupplementDict, keys::kDevDictEnabled},
}};
// Each group pairs a section title with one of the tables above.
constexpr std::array<SwitchGroup, 2> kOtherGroups{{
    {K::i18n_dictionary_otherSectionTitle, kOtherRows},
    {K::i18n_dictionary_supplementSectionTitle, kSupplementRows},
}};

// Compares names exactly, including case. Finding nothing is left for the caller to handle, since
// each row has its own default.
std::optional<std::size_t> index_of(const ChoiceRow& row, std::string_view value) {
  for (std::size_t i = 0; i < row.items.size(); ++i) {
    if (row.items[i].value == value) return i;
  }
  return std::nullopt;
}

// Brings the four kinds of stored value to the names used in the item tables. The result may view
// text inside the document, so use it before the document changes.
std::string_view read_value(const ChoiceRow& row, const SettingsDocument& document) {
  switch (row.kind) {
    case ChoiceKind::String:
      // A missing string becomes an empty view, which matches no item and so leads to the row's
      // default.
      return document.raw_string(row.key).value_or(std::string_view{});
    case ChoiceKind::Boolean: {
      const nlohmann::json* raw = document.raw(row.key);
      // A value of another type counts as missing: a stored number 1 is not read as true but gives
      // the default item's value.
      if (raw == nullptr || !raw->is_boolean()) return row.items[row.default_index].value;
      return raw->get<bool>() ? "true" : "false";
    }
    case ChoiceKind::InputMode:
      // Read through the document's typed accessor rather than as raw text, then turned back into
      // a stored name for the lookup.
      return desktop_core::settings::choices::stored_name(document.choice(keys::kInputMode));
    case ChoiceKind::DisplayLanguage:
      return desktop_core::strings::stored_name(document.display_language());
  }
  return {};
}

}  // namespace

// Gives one text per item in table order, so a position in the combo row is also the index that
// `choice_edit` expects.
std::vector<std::string> item_texts(const ChoiceRow& row, DisplayLanguage language) {
  std::vector<std::string> texts;
  for (const ChoiceItem& item : row.items) {
    if (item.text) {
      texts.emplace_back(desktop_core::strings::resolve_text(language, *item.text));
    } else {
      const auto named = desktop_core::strings::from_stored_name(item.value);
      texts.push_back(desktop_core::settings::presentation::display_language_label(
          named.value_or(DisplayLanguage::Automatic), language));
    }
  }
  return texts;
}

std::size_t selected_index(const ChoiceRow& row, const SettingsDocument& document) {
  // A layout stored as "expandable" matches neither item, so the appearance row's default index 1
  // selects vertical.
  return index_of(row, read_value(row, document)).value_or(row.default_index);
}

std::optional<SettingsEdit> choice_edit(const ChoiceRow& row, std::size_t index) {
  // Refuses an index past the items, which includes the value GTK reports for no selection.
  if (index >= row.items.size()) return std::nullopt;
  // Key and value are copied into owned strings because the edit may run after `row` is gone.
  const std::string key(row.key);
  const std::string value(row.items[index].value);
  switch (row.kind) {
    case ChoiceKind::String:
      return [key, value](SettingsDocument& d) { d.set_raw(key, value); };
    case ChoiceKind::Boolean:
      // The text is compared when the edit is made, so a JSON boolean is stored rather than the
      // word "true".
      return [key, on = value == "true"](SettingsDocument& d) { d.set_raw(key, on); };
    case ChoiceKind::InputMode:
      // Changing the mode goes through `switch_input_mode` instead of a plain write to the key,
      // and it needs the index, not the name.
      return [index](SettingsDocument& d) {
        d.switch_input_mode(static_cast<InputModeSwitch>(index));
      };
    case ChoiceKind::DisplayLanguage:
      return [value](SettingsDocument& d) { d.set_string(keys::kDisplayLanguage, value); };
  }
  return std::nullopt;
}

bool switch_value(const SwitchRow& row, const SettingsDocument& document) {
  return document.boolean(row.key);
}

SettingsEdit switch_edit(const SwitchRow& row, bool active) {
  // Copies the key's name for the same reason as `choice_edit`, and writes the given state rather
  // than toggling, so running the edit twice gives the same result.
  return [key = std::string(row.key.name), active](SettingsDocument& d) { d.set_raw(key, active); };
}

std::span<const PageRow> general_rows() { return kGeneralRows; }

bool output_script_sensitive(const SettingsDocument& document) {
  // With romanisation alone on display, the row choosing between Hanji and romanised output is
  // insensitive; both other display choices leave it usable.
  return document.choice(keys::kCandidateDisplayMode) != CandidateDisplayChoice::RomanOnly;
}

std::span<const ChoiceRow> appearance_rows() { return kAppearanceRows; }

SwitchRow moe_row() { return kMoeRow; }
std::span<const SwitchRow> moe_sub_rows() { return kMoeSubRows; }
std::span<const SwitchRow> moe_group_tail() { return kMoeGroupTail; }
std::span<const SwitchGroup> other_source_groups() { return kOtherGroups; }

bool moe_sub_rows_sensitive(const SettingsDocument& document) {
  return document.boolean(keys::kMoeDictEnabled);
}

// Built on request rather than kept in a table, but it works with `switch_value` and `switch_edit`
// like any other switch row.
SwitchRow custom_dictionary_row() {
  return {K::i18n_dictionary_customDictEnabled, keys::kCustomDictEnabled};
}

}  // namespace hoana::linux_settings::pages
