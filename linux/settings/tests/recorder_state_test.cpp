/*
 * Tests how key presses become shortcut chords, and how chords are shown, without a window.
 * key_step reads a GDK key event into text, modifiers and whether the key is itself a modifier.
 * on_press judges a press against the RecorderState, which is recording while recording_target is
 * set: a press is accepted, refused with a reason while recording goes on, passed over, or, for
 * Escape, ends the recording. on_release lets go of a held key by its keycode, and until then
 * repeats of that key still belong to the recorder.
 */
#include "linux/settings/recorder_state.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <vector>

namespace hoana::linux_settings::window {
namespace {

using desktop_core::DesktopPlatform;
using desktop_core::keys::action::ChordField;
using desktop_core::keys::action::ComposingAction;
using desktop_core::keys::shortcut_actions::ShortcutAction;
using desktop_core::settings::document::SettingsDocument;
using desktop_core::strings::DisplayLanguage;

TEST(ShortcutRecorderPress, KeyStepGivesTextsAndModifiers) {
  struct Case {
    guint keyval;
    guint keycode;
    std::optional<std::string> text;
  };
  // Editing keys give control characters, the same for the main and the keypad key, and keys that
  // type nothing, such as F5 and Left, give no text. A keyval from 0x1000000 up is a Unicode code
  // point plus that offset: 0x1003105 is U+3105, "ㄅ".
  const std::vector<Case> cases = {
      {GDK_KEY_Return, 36, "\r"},     {GDK_KEY_KP_Enter, 104, "\r"},
      {GDK_KEY_Tab, 23, "\t"},        {GDK_KEY_ISO_Left_Tab, 23, "\t"},
      {GDK_KEY_Escape, 9, "\x1B"},    {GDK_KEY_BackSpace, 22, "\x08"},
      {GDK_KEY_Delete, 119, "\x7F"},  {GDK_KEY_KP_Delete, 91, "\x7F"},
      {GDK_KEY_r, 27, "r"},           {GDK_KEY_exclam, 10, "!"},
      {GDK_KEY_F5, 71, std::nullopt}, {GDK_KEY_Left, 113, std::nullopt},
      {GDK_KEY_grave, 49, "`"},       {0x1003105, 38, "ㄅ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyval);
    const KeyStep step = key_step(c.keyval, c.keycode, 0);
    EXPECT_FALSE(step.modifier_key);
    EXPECT_EQ(step.press.text, c.text);
  }
  // Caps Lock and a mouse button are set in the state as well, and neither may disturb the four
  // modifiers.
  const KeyStep held = key_step(GDK_KEY_R, 27,
                                GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_ALT_MASK | GDK_SUPER_MASK |
                                    GDK_LOCK_MASK | GDK_BUTTON1_MASK);
  EXPECT_EQ(held.press.modifiers(), (Modifiers{true, true, true, true}));
  // The digit row and the keypad give different key codes for 1, so the two keys can be told
  // apart.
  EXPECT_EQ(key_step(GDK_KEY_1, 10, 0).press.virtual_key, 49);
  EXPECT_EQ(key_step(GDK_KEY_KP_1, 87, 0).press.virtual_key, 97);
}

TEST(ShortcutRecorderPress, TheNineteenModifierKeysTypeNothing) {
  // These keys must be recognised, or pressing Ctrl on the way to Ctrl+Alt+R would already be
  // judged as a chord and refused.
  for (guint keyval : {GDK_KEY_Shift_L, GDK_KEY_Shift_R, GDK_KEY_Control_L, GDK_KEY_Control_R,
                       GDK_KEY_Caps_Lock, GDK_KEY_Shift_Lock, GDK_KEY_Meta_L, GDK_KEY_Meta_R,
                       GDK_KEY_Alt_L, GDK_KEY_Alt_R, GDK_KEY_Super_L, GDK_KEY_Super_R,
                       GDK_KEY_Hyper_L, GDK_KEY_Hyper_R, GDK_KEY_Num_Lock, GDK_KEY_Scroll_Lock,
                       GDK_KEY_Mode_switch, GDK_KEY_ISO_Level3_Shift, GDK_KEY_ISO_Level5_Shift}) {
    EXPECT_TRUE(key_step(keyval, 50, 0).modifier_key) << keyval;
  }
}

// The keycode names the physical key and pairs a release with its press; the keyval can change in
// between, for instance when Shift is let go first.
struct Press {
  guint keyval;
  guint keycode;
  guint state = 0;
  bool release = false;
};

// Runs the presses while recording `target`; gives the last outcome.
PressOutcome run(RecorderState& recorder, const std::vector<Press>& presses) {
  PressOutcome last;
  for (const Press& p : presses) {
    if (p.release) {
      on_release(recorder, p.keycode);
    } else {
      last = on_press(recorder, p.keyval, p.keycode, p.state);
    }
  }
  return last;
}

// The two targets follow different rules. The global one needs two modifiers and a printable key,
// while the composing one takes Tab, Enter, space or a bracket on its own but not a bare letter.
const RecorderTarget kRomanization = RecorderTarget::global(ShortcutAction::ToggleRomanization);
const RecorderTarget kNext =
    RecorderTarget::composing(ComposingAction::NextCandidate, ChordField::Primary);

TEST(ShortcutRecorderPress, PressesWhileRecording) {
  constexpr guint C = GDK_CONTROL_MASK, A = GDK_ALT_MASK, S = GDK_SHIFT_MASK, W = GDK_SUPER_MASK;
  struct Case {
    const char* name;
    RecorderTarget target;
    std::vector<Press> presses;
    std::optional<std::string> stored;           // the accepted chord's stored form
    std::optional<RecorderRejection> rejection;  // when still recording
    bool still_recording;
  };
  // The stored form is the modifier letters in the order c, a, s, then a bar and the key's code
  // point in hex: Ctrl+Alt+R is "ca|0072", as r is U+0072. With Shift the keyval is a capital R,
  // yet the key is stored as the same 0072. No chord and no rejection while still recording means
  // that the press was passed over, as for Backspace alone.
  const std::vector<Case> cases = {
      {"ctrl alt r", kRomanization, {{GDK_KEY_r, 27, C | A}}, "ca|0072", {}, false},
      {"ctrl r",
       kRomanization,
       {{GDK_KEY_r, 27, C}},
       {},
       RecorderRejection::NeedsSecondModifier,
       true},
      {"alt r",
       kRomanization,
       {{GDK_KEY_r, 27, A}},
       {},
       RecorderRejection::NeedsSecondModifier,
       true},
      {"ctrl shift r", kRomanization, {{GDK_KEY_R, 27, C | S}}, "cs|0072", {}, false},
      {"alt shift r", kRomanization, {{GDK_KEY_R, 27, A | S}}, "as|0072", {}, false},
      {"super global",
       kRomanization,
       {{GDK_KEY_r, 27, W | C}},
       {},
       RecorderRejection::SuperKey,
       true},
      {"tab global",
       kRomanization,
       {{GDK_KEY_Tab, 23, C | A}},
       {},
       RecorderRejection::NotPrintable,
       true},
      {"letter", kNext, {{GDK_KEY_a, 38}}, {}, RecorderRejection::NeedsModifier, true},
      {"minus", kNext, {{GDK_KEY_minus, 20}}, {}, RecorderRejection::NeedsModifier, true},
      {"semicolon", kNext, {{GDK_KEY_semicolon, 47}}, {}, RecorderRejection::NeedsModifier, true},
      // Shift with the main-row 1 whatever the layout gives; the keypad is not covered.
      {"shift 1 any layout",
       kNext,
       {{GDK_KEY_bracketleft, 10, S}},
       {},
       RecorderRejection::NeedsModifier,
       true},
      {"shift keypad", kNext, {{GDK_KEY_KP_Add, 86, S}}, "s|002B", {}, false},
      {"tab", kNext, {{GDK_KEY_Tab, 23}}, "|0009", {}, false},
      {"enter", kNext, {{GDK_KEY_Return, 36}}, "|000D", {}, false},
      {"space", kNext, {{GDK_KEY_space, 65}}, "|0020", {}, false},
      {"bracket", kNext, {{GDK_KEY_bracketleft, 34}}, "|005B", {}, false},
      {"f5", kNext, {{GDK_KEY_F5, 71}}, {}, RecorderRejection::Empty, true},
      {"arrow", kRomanization, {{GDK_KEY_Left, 113, C | A}}, {}, RecorderRejection::Empty, true},
      {"ctrl backspace",
       kNext,
       {{GDK_KEY_BackSpace, 22, C}},
       {},
       RecorderRejection::Reserved,
       true},
      {"backspace delete alone",
       kNext,
       {{GDK_KEY_BackSpace, 22}, {GDK_KEY_Delete, 119}},
       {},
       {},
       true},
      {"modifiers alone", kNext, {{GDK_KEY_Shift_L, 50}, {GDK_KEY_Control_L, 37, S}}, {}, {}, true},
      {"escape", kNext, {{GDK_KEY_Escape, 9}}, {}, {}, false},
      {"refusal replaced",
       kNext,
       {{GDK_KEY_a, 38}, {GDK_KEY_F5, 71}},
       {},
       RecorderRejection::Empty,
       true},
      {"refusal then accept", kNext, {{GDK_KEY_a, 38}, {GDK_KEY_Tab, 23}}, "|0009", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh recorder: keys count as held until released, so a key left down by
    // one case would look like a repeat in the next.
    RecorderState recorder;
    recorder.recording_target = c.target;
    const PressOutcome outcome = run(recorder, c.presses);
    // Refused and passed-over presses are consumed too, so no key reaches the focused widget while
    // recording.
    EXPECT_TRUE(outcome.consumed);
    if (c.stored) {
      ASSERT_TRUE(outcome.accepted);
      EXPECT_EQ(outcome.accepted->first, c.target);
      EXPECT_EQ(ComposingKeyChord::raw_value(outcome.accepted->second, DesktopPlatform::Linux),
                *c.stored);
    } else {
      EXPECT_FALSE(outcome.accepted);
    }
    EXPECT_EQ(recorder.recording_target.has_value(), c.still_recording);
    // A refusal lasts only until the next press is judged: after a bare a, F5 replaces
    // NeedsModifier with Empty, and Tab is accepted and clears it.
    EXPECT_EQ(recorder.recording_rejection, c.rejection);
  }
}

TEST(ShortcutRecorderPress, HeldKeysAreConsumedUntilReleased) {
  RecorderState recorder;
  EXPECT_FALSE(on_press(recorder, GDK_KEY_Tab, 23, 0).consumed);  // idle: goes to the widget

  recorder.recording_target = kNext;
  EXPECT_TRUE(on_press(recorder, GDK_KEY_Tab, 23, 0).accepted);
  // Its repeats after the recording ended are still the recorder's.
  const PressOutcome repeat = on_press(recorder, GDK_KEY_Tab, 23, 0);
  EXPECT_TRUE(repeat.consumed);
  EXPECT_FALSE(repeat.accepted);
  // Letting go of keycode 23 ends the recorder's hold on it, so the next Tab goes to the widget
  // again.
  on_release(recorder, 23);
  EXPECT_FALSE(on_press(recorder, GDK_KEY_Tab, 23, 0).consumed);

  // A repeat while recording is not a second press.
  recorder.recording_target = kNext;
  on_press(recorder, GDK_KEY_a, 38, 0);
  // Cleared by hand so that a repeat judged as a new press would show: it would set NeedsModifier
  // again.
  recorder.recording_rejection.reset();
  EXPECT_FALSE(on_press(recorder, GDK_KEY_a, 38, 0).accepted);
  EXPECT_FALSE(recorder.recording_rejection);
}

TEST(ShortcutRecorderPress, LabelTextsPerState) {
  const auto chord = ComposingKeyChord::from_raw("ca|0072", DesktopPlatform::Linux);
  const auto english = DisplayLanguage::English;
  // While recording, the label gives the prompt or the refusal and hides the chord. A press
  // without a usable key has its own text; the five reasons in the loop share one.
  EXPECT_EQ(slot_label(chord, false, {}, english), "Ctrl+Alt+R");
  EXPECT_EQ(slot_label(std::nullopt, false, {}, english), "None");
  EXPECT_EQ(slot_label(chord, true, {}, english), "Press a key…");
  EXPECT_EQ(slot_label(chord, true, RecorderRejection::Empty, english), "No key to record");
  for (auto reason :
       {RecorderRejection::NeedsModifier, RecorderRejection::Reserved, RecorderRejection::SuperKey,
        RecorderRejection::NotPrintable, RecorderRejection::NeedsSecondModifier}) {
    EXPECT_EQ(slot_label(chord, true, reason, english), "Already taken");
  }
  EXPECT_EQ(RecorderTarget::field_accessible_name(kNext, english, "Tab"), "Next Candidate 1: Tab");
  EXPECT_EQ(RecorderTarget::clear_accessible_name(kRomanization, english),
            "Delete Switch Tâi-lô or Pe̍h-ōe-jī");
}

TEST(ShortcutRecorderPress, StoredBindingsShowWhatTheCoreResolves) {
  struct Case {
    const char* json;
    RecorderTarget target;
    const char* label;
  };
  // A null label expects the default chord's text. A missing key or the number 42 falls back to
  // that default, but a string counts as a stored choice, so an empty or malformed one shows
  // "None". So does "|0061", a bare a, which has none of the modifiers a global shortcut needs.
  const std::vector<Case> cases = {
      {R"({})", kRomanization, nullptr},  // the default chord
      {R"({"globalShortcut.toggleRomanization": ""})", kRomanization, "None"},
      {R"({"globalShortcut.toggleRomanization": 42})", kRomanization, nullptr},
      {R"({"globalShortcut.toggleRomanization": "zz|qq"})", kRomanization, "None"},
      {R"({"globalShortcut.toggleRomanization": "|0061"})", kRomanization, "None"},
      {R"({"composingShortcut.nextCandidate": "|000D"})", kNext, "Enter"},
  };
  // Taken from the core and not spelled out, so the default chord can change without touching
  // these cases.
  const auto def = ComposingKeyChord::display(
      desktop_core::keys::shortcut_actions::default_chord(ShortcutAction::ToggleRomanization),
      DesktopPlatform::Linux);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Each case gives only the `values` object; the document around it is added here.
    const auto document =
        SettingsDocument::from_json(std::string(R"({"revision": 1, "values": )") + c.json + "}");
    ASSERT_TRUE(document);
    EXPECT_EQ(slot_label(effective_chord(c.target, *document), false, {}, DisplayLanguage::English),
              c.label ? std::string(c.label) : def);
  }
}

}  // namespace
}  // namespace hoana::linux_settings::window
