/*
 * Pins how stored key and value pairs become typed engine settings, dictionary switches and
 * display choices. Tests build a SettingsDocument, empty or filled, read it through
 * engine_settings, dictionary_sources or a narrower getter, and compare with literal tables.
 * Misspelt or wrongly typed values must give a fallback rather than an error. One test drives a
 * change instead: it switches the input mode and follows the remembered romanisation and the
 * revision counter.
 */
#include "desktop/core/settings/engine_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "desktop/core/settings/document.h"
#include "desktop/core/settings/setting_keys.h"
#include "engine/lexicon/dictionary_filters.h"
#include "protos/common.pb.h"
#include "protos/schema_pool.h"
#include "protos/text_format.h"

namespace hoana::desktop_core::settings::engine_settings {
namespace {

using document::SettingsDocument;
using nlohmann::json;
using strings::DisplayLanguage;

// Takes json values rather than typed ones, so a test can store the wrong type under a key, such
// as the string "no" for a switch.
SettingsDocument with(std::initializer_list<std::pair<const char*, json>> entries) {
  document::Values values;
  for (const auto& [name, value] : entries) values.emplace(name, value);
  return SettingsDocument(0, std::move(values));
}

// Comparing with EngineSettings{} alone would still pass if a default changed in both places, so
// the checks after it pin the values themselves.
TEST(EngineSettings, EmptyDocumentGivesTheDefaults) {
  const EngineSettings s = SettingsDocument().engine_settings();
  EXPECT_EQ(s, EngineSettings{});
  EXPECT_TRUE(s.hanji_first);
  EXPECT_TRUE(s.hanji_output);
  EXPECT_FALSE(s.literal_roman_candidate);
  EXPECT_TRUE(s.nasal_marker_uppercase);
  EXPECT_TRUE(s.custom_dictionary);
  EXPECT_EQ(s.input_mode, InputMode::TaiLo);
  EXPECT_EQ(s.candidate_display, CandidateDisplayChoice::SideBySide);
  EXPECT_EQ(s.syllable_separator, SyllableSeparatorChoice::Hyphen);
}

// The dictionary's own tests and its build measure under the engine's copy of the default
// switches; it must be what a new user's settings give.
TEST(EngineSettings, DefaultSourcesAreTheLexiconsDefaults) {
  const engine::DictionarySourceToggles ours = SettingsDocument().dictionary_sources();
  const engine::DictionarySourceToggles lexicons =
      lexicon::dictionary_filters::default_source_toggles();
  // Both messages are printed on a mismatch, since the comparison itself does not tell which
  // switch differs.
  EXPECT_TRUE(protos::same_message(ours, lexicons))
      << protos::to_text(ours, true) << " vs " << protos::to_text(lexicons, true);
  // The switches must also reduce to the same filter bits, because those are derived separately
  // from the message.
  EXPECT_EQ(lexicon::dictionary_filters::dictionary_filter_bitmask(ours),
            lexicon::dictionary_filters::default_filter_bitmask());
}

// The rows follow three rules. hanji_first holds for combined, and for sideBySide when swapped.
// hanji_output holds for any swapped display but romanOnly, and in tps regardless of the display.
// The literal candidate follows its stored switch except in tps. So combined, not swapped, in tl
// gives hanji_first true and hanji_output false.
TEST(EngineSettings, ScriptSwitchesFollowDisplaySwapAndMode) {
  struct Case {
    const char* display;
    bool swapped;
    const char* mode;
    bool literal_stored;
    bool hanji_first;
    bool hanji_output;
    bool literal;
  };
  const Case cases[] = {
      {"sideBySide", true, "tl", true, true, true, true},
      {"sideBySide", false, "tl", true, false, false, true},
      {"romanOnly", true, "poj", false, false, false, false},
      {"romanOnly", false, "tl", false, false, false, false},
      {"combined", true, "tl", false, true, true, false},
      {"combined", false, "tl", false, true, false, false},
      // The phonetic symbols always write Han characters and never offer the literal text.
      {"combined", false, "tps", true, true, true, false},
      {"romanOnly", false, "tps", true, false, true, false},
      {"sideBySide", false, "tps", false, false, true, false},
      // Other spellings are the default display.
      {"SideBySide", false, "tl", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.display) + " swapped=" + (c.swapped ? "1 " : "0 ") + c.mode);
    const EngineSettings s = with({{"candidateDisplayMode", c.display},
                                   {"isTranslateSwapped", c.swapped},
                                   {"inputMode", c.mode},
                                   {"literalRomanCandidateEnabled", c.literal_stored}})
                                 .engine_settings();
    EXPECT_EQ(s.hanji_first, c.hanji_first);
    EXPECT_EQ(s.hanji_output, c.hanji_output);
    EXPECT_EQ(s.literal_roman_candidate, c.literal);
  }
  // Names must match exactly: "Space" is not recognised and gives the Hyphen default.
  EXPECT_EQ(with({{"syllableSeparator", "Space"}}).engine_settings().syllable_separator,
            SyllableSeparatorChoice::Hyphen);
  EXPECT_EQ(with({{"syllableSeparator", "none"}}).engine_settings().syllable_separator,
            SyllableSeparatorChoice::None);
  // Both switches default to true, so only a stored false shows that their keys are read.
  const EngineSettings off =
      with({{"nasalMarkerUppercaseEnabled", false}, {"customDictEnabled", false}})
          .engine_settings();
  EXPECT_FALSE(off.nasal_marker_uppercase);
  EXPECT_FALSE(off.custom_dictionary);
}

// Stored keys and message fields often have unrelated names, as with moeDictEnabled and kautian,
// so two crossed entries would still compile. The test pins the defaults first, then uses them as
// the baseline for finding which field each key moves.
TEST(EngineSettings, DictionarySourcesCarryEverySwitch) {
  const engine::DictionarySourceToggles defaults = SettingsDocument().dictionary_sources();
  EXPECT_TRUE(defaults.kautian());
  EXPECT_TRUE(defaults.hoanatv());
  EXPECT_FALSE(defaults.ihoana());
  EXPECT_FALSE(defaults.sitbut());
  EXPECT_FALSE(defaults.taihoa());
  EXPECT_FALSE(defaults.taijit());
  EXPECT_TRUE(defaults.kungge());
  EXPECT_TRUE(defaults.stti());
  EXPECT_TRUE(defaults.khpoo());
  EXPECT_FALSE(defaults.variant());
  EXPECT_FALSE(defaults.khiin());
  EXPECT_TRUE(defaults.lkk());
  EXPECT_TRUE(defaults.dev());

  // Each key moves its own field only: flip one key at a time against the defaults.
  struct Case {
    const char* key;
    bool stored;
    // A pointer to the generated getter lets one loop read a different field for each row.
    bool (engine::DictionarySourceToggles::*field)() const;
  };
  // Each stored value is the opposite of the default checked above. A row that repeated its
  // default would move nothing and fail the count below.
  const Case top[] = {
      {"moeDictEnabled", false, &engine::DictionarySourceToggles::kautian},
      {"newwordDictEnabled", false, &engine::DictionarySourceToggles::hoanatv},
      {"iHoanaDictEnabled", true, &engine::DictionarySourceToggles::ihoana},
      {"taiwanPlantDictEnabled", true, &engine::DictionarySourceToggles::sitbut},
      {"taiHuaDictEnabled", true, &engine::DictionarySourceToggles::taihoa},
      {"taiwanJapanDictEnabled", true, &engine::DictionarySourceToggles::taijit},
      {"kunggeDictEnabled", false, &engine::DictionarySourceToggles::kungge},
      {"sttiDictEnabled", false, &engine::DictionarySourceToggles::stti},
      {"khpooDictEnabled", false, &engine::DictionarySourceToggles::khpoo},
      {"variantEnabled", true, &engine::DictionarySourceToggles::variant},
      {"khiin", true, &engine::DictionarySourceToggles::khiin},
      {"lkkDictEnabled", false, &engine::DictionarySourceToggles::lkk},
      {"devDictEnabled", false, &engine::DictionarySourceToggles::dev},
  };
  for (const Case& c : top) {
    SCOPED_TRACE(c.key);
    const engine::DictionarySourceToggles t = with({{c.key, c.stored}}).dictionary_sources();
    EXPECT_EQ((t.*c.field)(), c.stored);
    // Counts the listed fields that differ from the defaults. Together with the check above, a
    // count of 1 proves that the key moved its own field alone; if taiHuaDictEnabled also turned
    // on taijit, the count would be 2.
    int moved = 0;
    for (const Case& other : top) moved += (t.*other.field)() != (defaults.*other.field)();
    EXPECT_EQ(moved, 1);
    // Getters of an unset submessage still answer, with default values, so its presence has to be
    // checked separately.
    EXPECT_TRUE(t.has_kautian_subcollections());
  }

  using Sub = engine::KautianSubcollectionToggles;
  struct SubCase {
    const char* key;
    bool (Sub::*field)() const;
  };
  // The subcollections all default to on, so each row stores false and the other eleven must stay
  // true.
  const SubCase subs[] = {
      {"kautianAccentLukangEnabled", &Sub::accent_lukang},
      {"kautianAccentSansiaEnabled", &Sub::accent_sansia},
      {"kautianAccentTaipakEnabled", &Sub::accent_taipak},
      {"kautianAccentGilanEnabled", &Sub::accent_gilan},
      {"kautianAccentTainanEnabled", &Sub::accent_tainan},
      {"kautianAccentKaohsiungEnabled", &Sub::accent_kaohsiung},
      {"kautianAccentKinmenEnabled", &Sub::accent_kinmen},
      {"kautianAccentMakungEnabled", &Sub::accent_makung},
      {"kautianAccentSintikEnabled", &Sub::accent_sintik},
      {"kautianAccentTaichungEnabled", &Sub::accent_taichung},
      {"kautianNameAppendixEnabled", &Sub::name_appendix},
      {"kautianAltReadingEnabled", &Sub::alt_reading},
  };
  for (const SubCase& c : subs) {
    SCOPED_TRACE(c.key);
    // Must be a copy: the document is a temporary, and a reference into its message would dangle
    // after this statement.
    const Sub s = with({{c.key, false}}).dictionary_sources().kautian_subcollections();
    EXPECT_FALSE((s.*c.field)());
    int off = 0;
    for (const SubCase& other : subs) off += !(s.*other.field)();
    EXPECT_EQ(off, 1);
  }
  // A switch that is not a boolean reads as its default; the subcollections stay present.
  const engine::DictionarySourceToggles odd =
      with({{"moeDictEnabled", false}, {"lkkDictEnabled", "no"}}).dictionary_sources();
  // The false beside it is still honoured, so one unreadable value does not spoil the other
  // switches.
  EXPECT_FALSE(odd.kautian());
  EXPECT_TRUE(odd.lkk());
  ASSERT_TRUE(odd.has_kautian_subcollections());
  EXPECT_TRUE(odd.kautian_subcollections().alt_reading());
  // The switches can be reached directly or through EngineSettings, and both routes must give the
  // same message. A source that is off by default is turned on so that the comparison covers more
  // than defaults.
  EXPECT_EQ(with({{"iHoanaDictEnabled", true}})
                .engine_settings()
                .dictionary_sources.to_toggles()
                .SerializeAsString(),
            with({{"iHoanaDictEnabled", true}}).dictionary_sources().SerializeAsString());
}

TEST(EngineSettings, LargeDocumentsReadTheSameAsSmallOnes) {
  // Many entries take the lookup path instead of the walk over all entries; both must agree.
  SettingsDocument small = with({{"candidateDisplayMode", "combined"},
                                 {"isTranslateSwapped", false},
                                 {"inputMode", "poj"},
                                 {"kautianAltReadingEnabled", false},
                                 {"variantEnabled", true},
                                 {"syllableSeparator", "none"},
                                 {"customDictEnabled", false}});
  SettingsDocument large = small;
  // The padding names sort before and after the real keys, so the keys sit in the middle of the
  // names rather than at either end.
  for (int i = 0; i < 300; ++i) {
    large.set_raw("a" + std::to_string(i), json(i));
    large.set_raw("zz" + std::to_string(i), json(i));
  }
  // Confirms that the padding is there: 7 real entries plus 2 times 300 makes 607, well above 128.
  ASSERT_GT(large.values().size(), 4 * 32u);
  EXPECT_EQ(large.engine_settings(), small.engine_settings());
  // Equality alone would pass if both paths misread a key in the same way, so the values are
  // checked as well. hanji_output is false because combined is stored as not swapped and the mode
  // is poj.
  const EngineSettings s = large.engine_settings();
  EXPECT_FALSE(s.dictionary_sources.alt_reading);
  EXPECT_TRUE(s.dictionary_sources.variant);
  EXPECT_EQ(s.input_mode, InputMode::Poj);
  EXPECT_EQ(s.syllable_separator, SyllableSeparatorChoice::None);
  EXPECT_FALSE(s.custom_dictionary);
  EXPECT_FALSE(s.hanji_output);
}

// Requests 0, 1 and 2 select tl, poj and tps; 3 swaps the romanisation and 4 enters or leaves tps.
// Entering tps from a romanisation records the one being left, which makes two writes and moves
// the revision by 2. The other rows move it by 1, even when the mode was already in force. Leaving
// tps with 4 returns to the remembered romanisation, or tl without one. Request 3 in tps flips
// that remembered one: poj gives tl, and no memory gives poj.
TEST(EngineSettingsSwitchInputMode, FollowsTheModeTable) {
  struct Case {
    const char* label;
    std::optional<const char*> mode;
    std::optional<const char*> last;
    // A plain number instead of the enum, so that a row can hold 200, which lies beyond the named
    // requests.
    std::uint8_t request;
    InputMode expected;
    // No value means that the key must still be absent afterwards, not merely hold a default.
    std::optional<std::string_view> last_after;
    std::uint64_t revisions;
  };
  const Case cases[] = {
      {"select poj from tl", "tl", std::nullopt, 1, InputMode::Poj, std::nullopt, 1},
      {"select the mode in force", "poj", std::nullopt, 1, InputMode::Poj, std::nullopt, 1},
      {"select tps from poj", "poj", std::nullopt, 2, InputMode::Tps, "poj", 2},
      {"toggle tps from poj", "poj", "tl", 4, InputMode::Tps, "poj", 2},
      {"toggle tps from an empty document", std::nullopt, std::nullopt, 4, InputMode::Tps, "tl", 2},
      {"toggle romanisation from tl", "tl", std::nullopt, 3, InputMode::Poj, std::nullopt, 1},
      {"toggle romanisation from poj", "poj", "poj", 3, InputMode::TaiLo, "poj", 1},
      {"toggle tps back to poj", "tps", "poj", 4, InputMode::Poj, "poj", 1},
      {"toggle tps back without memory", "tps", std::nullopt, 4, InputMode::TaiLo, std::nullopt, 1},
      {"toggle romanisation in tps, no memory", "tps", std::nullopt, 3, InputMode::Poj,
       std::nullopt, 1},
      {"toggle romanisation in tps, poj remembered", "tps", "poj", 3, InputMode::TaiLo, "poj", 1},
      {"select tl from tps", "tps", "poj", 0, InputMode::TaiLo, "poj", 1},
      {"select tps in tps", "tps", "poj", 2, InputMode::Tps, "poj", 1},
      {"above 4 acts as 4", "tl", std::nullopt, 200, InputMode::Tps, "tl", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SettingsDocument d;
    if (c.mode) d.set_raw_string("inputMode", *c.mode);
    if (c.last) d.set_raw_string("lastRomanizationMode", *c.last);
    // Read after the setup writes, so that only the switch itself is counted.
    const std::uint64_t before = d.revision();
    EXPECT_EQ(d.switch_input_mode(static_cast<InputModeSwitch>(c.request)), c.expected);
    // The returned mode and the stored one are checked separately, since a switch could report a
    // mode it never wrote.
    EXPECT_EQ(d.choice(document::kInputMode), c.expected);
    EXPECT_EQ(d.raw_string("lastRomanizationMode"), c.last_after);
    EXPECT_EQ(d.revision() - before, c.revisions);
  }
}

TEST(EngineSettings, DisplayLanguageLayoutAndKeyboard) {
  struct Language {
    std::optional<json> stored;
    DisplayLanguage expected;
  };
  // A missing key, "system" and a value that is not a string all mean Automatic. A string that is
  // not a known name gives Hanji instead, so "EN" does not follow the locale.
  const Language languages[] = {
      {std::nullopt, DisplayLanguage::Automatic}, {json("system"), DisplayLanguage::Automatic},
      {json(3), DisplayLanguage::Automatic},      {json("hanji"), DisplayLanguage::Hanji},
      {json("tailo"), DisplayLanguage::TaiLo},    {json("poj"), DisplayLanguage::Poj},
      {json("ja"), DisplayLanguage::Japanese},    {json("en"), DisplayLanguage::English},
      {json("EN"), DisplayLanguage::Hanji},       {json(""), DisplayLanguage::Hanji},
  };
  for (const Language& c : languages) {
    SCOPED_TRACE(c.stored ? c.stored->dump() : "missing");
    SettingsDocument d;
    if (c.stored) d.set_raw("displayLanguage", *c.stored);
    EXPECT_EQ(d.display_language(), c.expected);
  }
  // With nothing stored the locale decides, whereas a stored tailo wins over a Japanese locale.
  EXPECT_EQ(SettingsDocument().effective_display_language("ja_JP.UTF-8"),
            DisplayLanguage::Japanese);
  EXPECT_EQ(with({{"displayLanguage", "tailo"}}).effective_display_language("ja_JP.UTF-8"),
            DisplayLanguage::TaiLo);

  struct Layout {
    const char* mode;
    json stored;
    KeyReadingLayout expected;
  };
  // The stored layout counts only for the romanised modes: tps reads as Qwerty even with colemak
  // stored. Names are case sensitive, and an unknown name or wrong type also gives Qwerty.
  const Layout layouts[] = {
      {"tl", json("dvorak"), KeyReadingLayout::Dvorak},
      {"poj", json("colemak"), KeyReadingLayout::Colemak},
      {"tl", json("qwerty"), KeyReadingLayout::Qwerty},
      {"tl", json("Dvorak"), KeyReadingLayout::Qwerty},
      {"tl", json(true), KeyReadingLayout::Qwerty},
      {"tps", json("colemak"), KeyReadingLayout::Qwerty},
  };
  for (const Layout& c : layouts) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.stored.dump());
    EXPECT_EQ(with({{"inputMode", c.mode}, {"keyboardLayout", c.stored}}).key_reading_layout(),
              c.expected);
  }

  // Both conditions are needed. A shown flag that stays stored has no effect in tl, and in tps a
  // missing flag reads as not shown.
  EXPECT_FALSE(with({{"inputMode", "tl"}, {"tpsKeyboardShown", true}}).is_tps_keyboard_wanted());
  EXPECT_FALSE(with({{"inputMode", "tps"}}).is_tps_keyboard_wanted());
  EXPECT_TRUE(with({{"inputMode", "tps"}, {"tpsKeyboardShown", true}}).is_tps_keyboard_wanted());
}

}  // namespace
}  // namespace hoana::desktop_core::settings::engine_settings
