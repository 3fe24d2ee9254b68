/*
 * Derives engine options, dictionary switches, display language and key layout from the values
 * stored in a settings document. The engine options and dictionary switches go through
 * EngineEntries, which locates the relevant entries once and then answers typed reads, giving a
 * default for a missing or unusable value. The remaining readers ask the document directly. Only
 * switch_input_mode writes: it stores the new mode and, when moving to Tps, the romanisation to
 * come back to. The stored input mode also decides the Hanji output, the key layout and whether
 * the Tps keyboard is wanted.
 */
#include "desktop/core/settings/engine_settings.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "desktop/core/settings/document.h"
#include "desktop/core/settings/setting_keys.h"
#include "protos/common.pb.h"

namespace hoana::desktop_core::settings::engine_settings {

namespace {

using document::SettingsDocument;
using nlohmann::json;

// Every key the engine settings read, in byte order, so that one walk over the document's
// ordered entries finds them all; this runs several times per key press.
constexpr auto kEngineKeys = [] {
  namespace keys = document;
  // Seven names are written out and the dictionary sources follow them, so another name in the
  // list below means raising the 7 here and in the fill loop.
  std::array<std::string_view, 7 + keys::kDictionarySourceKeys.size()> names = {
      keys::kCandidateDisplayMode.name,
      keys::kCustomDictEnabled.name,
      keys::kInputMode.name,
      keys::kIsTranslateSwapped.name,
      keys::kLiteralRomanCandidateEnabled.name,
      keys::kNasalMarkerUppercaseEnabled.name,
      keys::kSyllableSeparator.name,
  };
  for (std::size_t i = 0; i < keys::kDictionarySourceKeys.size(); ++i) {
    names[7 + i] = keys::kDictionarySourceKeys[i].name;
  }
  // The walk in EngineEntries moves forward only, through keys and entries alike, so an unsorted
  // list would make it pass over stored values. Sorting here lets the names above stand in any
  // order.
  std::sort(names.begin(), names.end());
  return names;
}();

// Past this many entries a lookup per key is cheaper than one walk over them all.
constexpr std::size_t kWalkLimit = 4 * kEngineKeys.size();

// The stored values of kEngineKeys, by position; nullptr for a missing entry.
class EngineEntries {
 public:
  // Keeps pointers into the document instead of copies, so the document must outlive this object
  // and stay unchanged while it is read.
  explicit EngineEntries(const SettingsDocument& document) {
    const document::Values& values = document.values();
    if (values.size() > kWalkLimit) {
      // Both ways of filling give the same result: slot i belongs to kEngineKeys[i].
      for (std::size_t i = 0; i < kEngineKeys.size(); ++i) found_[i] = document.raw(kEngineKeys[i]);
      return;
    }
    auto it = values.begin();
    // Merges two ascending lists. With keys b, d and entries a, b, c: a is below b and is passed
    // over, b matches and fills slot 0, c is below d and is passed over, then the entries end and
    // slot 1 stays nullptr.
    for (std::size_t i = 0; it != values.end() && i < kEngineKeys.size();) {
      const int order = it->first.compare(kEngineKeys[i]);
      if (order < 0) {
        ++it;
      } else if (order > 0) {
        // The entries have already passed this key, so it is not stored and its slot stays
        // nullptr.
        ++i;
      } else {
        found_[i++] = &(it++)->second;
      }
    }
  }

  template <const document::BoolKey& Key>
  bool boolean() const {
    constexpr std::size_t at = slot(Key.name);
    const json* value = found_[at];
    // A value of another type, such as the text "true" or the number 1, counts as missing and
    // gives the default.
    return value != nullptr && value->is_boolean() ? value->get<bool>() : Key.default_value;
  }
  template <const auto& Key>
  auto choice() const {
    using T = decltype(Key.default_value);
    constexpr std::size_t at = slot(Key.name);
    const json* value = found_[at];
    if (value == nullptr || !value->is_string()) return Key.default_value;
    // A text that from_raw does not know gives the default, just like a missing entry. get_ref
    // reads the text in place without copying it.
    return choices::from_raw<T>(value->get_ref<const std::string&>()).value_or(Key.default_value);
  }

 private:
  // Positions are found while compiling (each use is a constant); a key missing from
  // kEngineKeys does not compile. Not consteval: clang 16 refuses that inside the templates.
  static constexpr std::size_t slot(std::string_view name) {
    for (std::size_t i = 0; i < kEngineKeys.size(); ++i) {
      if (kEngineKeys[i] == name) return i;
    }
    throw "not one of the engine settings keys";
  }

  // The braces set every slot to nullptr, which the walk relies on because it writes only the
  // slots it matches.
  std::array<const json*, kEngineKeys.size()> found_{};
};

// Shared by engine_settings and dictionary_sources, so both see the same switches for the same
// document.
DictionarySourceSwitches read_switches(const EngineEntries& d) {
  namespace keys = document;
  DictionarySourceSwitches s;
  // Field and key names often differ, as kautian and kMoeDictEnabled do here, so check each pair
  // by hand when adding or moving a line; a swapped pair still compiles.
  s.kautian = d.boolean<keys::kMoeDictEnabled>();
  s.hoanatv = d.boolean<keys::kNewwordDictEnabled>();
  s.ihoana = d.boolean<keys::kIHoanaDictEnabled>();
  s.sitbut = d.boolean<keys::kTaiwanPlantDictEnabled>();
  s.taihoa = d.boolean<keys::kTaiHuaDictEnabled>();
  s.taijit = d.boolean<keys::kTaiwanJapanDictEnabled>();
  s.kungge = d.boolean<keys::kKunggeDictEnabled>();
  s.stti = d.boolean<keys::kSttiDictEnabled>();
  s.khpoo = d.boolean<keys::kKhpooDictEnabled>();
  s.variant = d.boolean<keys::kVariantEnabled>();
  s.khiin = d.boolean<keys::kKhiin>();
  s.lkk = d.boolean<keys::kLkkDictEnabled>();
  s.dev = d.boolean<keys::kDevDictEnabled>();
  // The accent switches are read independently: turning kautian off does not clear them here.
  s.accent_lukang = d.boolean<keys::kKautianAccentLukangEnabled>();
  s.accent_sansia = d.boolean<keys::kKautianAccentSansiaEnabled>();
  s.accent_taipak = d.boolean<keys::kKautianAccentTaipakEnabled>();
  s.accent_gilan = d.boolean<keys::kKautianAccentGilanEnabled>();
  s.accent_tainan = d.boolean<keys::kKautianAccentTainanEnabled>();
  s.accent_kaohsiung = d.boolean<keys::kKautianAccentKaohsiungEnabled>();
  s.accent_kinmen = d.boolean<keys::kKautianAccentKinmenEnabled>();
  s.accent_makung = d.boolean<keys::kKautianAccentMakungEnabled>();
  s.accent_sintik = d.boolean<keys::kKautianAccentSintikEnabled>();
  s.accent_taichung = d.boolean<keys::kKautianAccentTaichungEnabled>();
  s.name_appendix = d.boolean<keys::kKautianNameAppendixEnabled>();
  s.alt_reading = d.boolean<keys::kKautianAltReadingEnabled>();
  return s;
}

}  // namespace
}  // namespace hoana::desktop_core::settings::engine_settings

namespace hoana::desktop_core::settings::document {

using engine_settings::EngineSettings;
using engine_settings::InputModeSwitch;
using engine_settings::KeyReadingLayout;
using strings::DisplayLanguage;

// Looks the entries up once and derives each field from that one set, so the fields agree with one
// another.
EngineSettings SettingsDocument::engine_settings() const {
  const engine_settings::EngineEntries entries(*this);
  const InputMode mode = entries.choice<kInputMode>();
  const CandidateDisplayChoice display = entries.choice<kCandidateDisplayMode>();
  const bool swapped = entries.boolean<kIsTranslateSwapped>();
  const bool tps = mode == InputMode::Tps;

  EngineSettings s;
  // Combined puts Hanji first whatever the swap says, while SideBySide does so only when swapped.
  // Unswapped SideBySide thus gives false, and swapped gives true.
  s.hanji_first = display == CandidateDisplayChoice::Combined ||
                  (swapped && display == CandidateDisplayChoice::SideBySide);
  // Tps outputs Hanji in every display mode. Otherwise the swap decides, except that RomanOnly
  // cancels it: swapped with RomanOnly gives false, swapped with Combined gives true.
  s.hanji_output = tps || (swapped && display != CandidateDisplayChoice::RomanOnly);
  // Tps turns the literal candidate off even when its switch is stored as on; the stored value
  // itself is untouched.
  s.literal_roman_candidate = !tps && entries.boolean<kLiteralRomanCandidateEnabled>();
  s.nasal_marker_uppercase = entries.boolean<kNasalMarkerUppercaseEnabled>();
  s.custom_dictionary = entries.boolean<kCustomDictEnabled>();
  s.dictionary_sources = engine_settings::read_switches(entries);
  s.input_mode = mode;
  s.candidate_display = display;
  s.syllable_separator = entries.choice<kSyllableSeparator>();
  return s;
}

engine::DictionarySourceToggles SettingsDocument::dictionary_sources() const {
  // The temporary EngineEntries lives until the whole expression ends, so its pointers hold while
  // the switches are read.
  return engine_settings::read_switches(engine_settings::EngineEntries(*this)).to_toggles();
}

// Works out the next mode from the request and the current mode, stores it and returns it. The
// mode is written even when it equals the current one.
InputMode SettingsDocument::switch_input_mode(InputModeSwitch request) {
  const InputMode current = choice(kInputMode);
  // Only the exact text "poj" gives Poj; a missing entry or any other text gives TaiLo.
  const InputMode remembered =
      raw_string(kLastRomanizationMode.name) == "poj" ? InputMode::Poj : InputMode::TaiLo;
  // Clamping comes before the switch so that one case matches: a request of 9 becomes 4 and acts
  // as ToggleTps, where unclamped it would match no case and leave the mode as it was.
  const auto code = std::min<std::uint8_t>(static_cast<std::uint8_t>(request), 4);
  const auto other_romanization = [](InputMode mode) {
    return mode == InputMode::Poj ? InputMode::TaiLo : InputMode::Poj;
  };

  InputMode next = current;
  switch (static_cast<InputModeSwitch>(code)) {
    case InputModeSwitch::SelectTaiLo:
      next = InputMode::TaiLo;
      break;
    case InputModeSwitch::SelectPoj:
      next = InputMode::Poj;
      break;
    case InputModeSwitch::SelectTps:
      next = InputMode::Tps;
      break;
    case InputModeSwitch::ToggleRomanization:
      // From Tps this flips the remembered romanisation instead of returning to it. With Poj
      // remembered, this request gives TaiLo, while ToggleTps gives Poj.
      next = other_romanization(current == InputMode::Tps ? remembered : current);
      break;
    case InputModeSwitch::ToggleTps:
      next = current == InputMode::Tps ? remembered : InputMode::Tps;
      break;
  }
  // Leaving a romanisation for the phonetic symbols remembers it for the way back.
  if (next == InputMode::Tps && current != InputMode::Tps) {
    // Skipped when the mode is already Tps, since a repeated SelectTps would otherwise overwrite
    // the remembered romanisation with Tps itself.
    set_string(kLastRomanizationMode, choices::stored_name(current));
  }
  set_raw_string(kInputMode.name, choices::stored_name(next));
  return next;
}

DisplayLanguage SettingsDocument::display_language() const {
  // A missing entry reads as the key's default, while a stored text that names no language ends as
  // Hanji.
  const std::string_view stored =
      raw_string(kDisplayLanguage.name).value_or(kDisplayLanguage.default_value);
  return strings::from_stored_name(stored).value_or(DisplayLanguage::Hanji);
}

DisplayLanguage SettingsDocument::effective_display_language(std::string_view locale) const {
  return strings::effective(display_language(), locale);
}

KeyReadingLayout SettingsDocument::key_reading_layout() const {
  // Tps reads keys as Qwerty whatever layout is stored; the stored layout applies again once the
  // mode changes.
  if (choice(kInputMode) == InputMode::Tps) return KeyReadingLayout::Qwerty;
  const std::optional<std::string_view> layout = raw_string(kKeyboardLayout.name);
  // An empty optional equals neither text, so a missing layout ends as Qwerty, as an unknown one
  // does.
  if (layout == "dvorak") return KeyReadingLayout::Dvorak;
  if (layout == "colemak") return KeyReadingLayout::Colemak;
  return KeyReadingLayout::Qwerty;
}

// The stored switch counts only in Tps mode. switch_input_mode leaves it alone, so the user's
// choice is still there on return to Tps.
bool SettingsDocument::is_tps_keyboard_wanted() const {
  return choice(kInputMode) == InputMode::Tps && boolean(kTpsKeyboardShown);
}

}  // namespace hoana::desktop_core::settings::document
