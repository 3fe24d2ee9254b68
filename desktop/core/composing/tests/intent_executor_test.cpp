/*
 * Exercises the intent functions with the real engine, a small dictionary and a surface that
 * writes down its calls. The usual path is to change the rig's settings document, type into a
 * manager, let refresh_list fill a CandidateSource, and then call commit_candidate or
 * represent_list and compare the surface's calls. Where the requests themselves matter, a SpyEntry
 * records them in g_sent. The punctuation and pass-through checks need only a settings document
 * and no engine.
 */
#include "desktop/core/composing/intent_executor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "desktop/core/composing/tests/composing_fixture.h"
#include "desktop/core/engine/bridge.h"
#include "engine/dispatch/dispatch.h"

namespace hoana::desktop_core::composing::intent_executor {
namespace {

namespace proto = hoana::engine;
using testing::install_fixture_dictionary;
using testing::ManagerRig;

using testing::g_sent;
using testing::SpyEntry;

// The front end as a list of calls.
class RecordingSurface final : public IntentSurface {
 public:
  // Counts each effect but keeps only committed text, joined in order, so a test can compare what
  // would end up in the document.
  void execute(const engine::transition::Effect& effect) override {
    ++effects;
    namespace fx = engine::transition::effects;
    if (const auto* commit = std::get_if<fx::CommitTextReplacingPreedit>(&effect.kind)) {
      committed += commit->text;
    }
  }
  void list_closed() override { calls.push_back("list_closed"); }
  void list_changed(const CandidateSource& source) override {
    calls.push_back("list_changed " + std::to_string(source.size()));
  }
  void insert_external(std::string_view text) override {
    calls.push_back("insert_external \"" + std::string(text) + "\"");
  }
  // Key slots map straight to table indexes, as if the first page were showing.
  std::optional<std::size_t> index_for_key_slot(std::size_t slot) override { return slot; }
  bool swap_preceding_space(std::string_view text) override {
    calls.push_back("swap_preceding_space \"" + std::string(text) + "\"");
    return swap_succeeds;
  }
  bool navigate(keys::navigation::CandidateNavigation) override { return true; }
  void note_auto_space() override { calls.push_back("note_auto_space"); }

  std::vector<std::string> calls;
  int effects = 0;
  std::string committed;
  bool swap_succeeds = true;
};

// Takes any JSON value, such as a boolean, where MutableSettings::set takes only text. The
// document is copied and the pointer swapped, so a holder of the old document sees no change.
void set(ManagerRig& rig, std::string_view name, nlohmann::json value) {
  auto next = std::make_shared<SettingsDocument>(*rig.settings->document);
  next->set_raw(name, std::move(value));
  rig.settings->document = std::move(next);
}

// The reference is good only until the next set(), which may free the document it points to; the
// tests therefore call this again for each use.
const SettingsDocument& document(const ManagerRig& rig) { return *rig.settings->document; }

// Sends one byte per append, so the letters must be ASCII; a longer UTF-8 character would be cut
// apart. Phonetic symbols go through tps_key instead.
void type(manager::ComposingManager& manager, std::string_view letters, IntentSurface& surface) {
  for (char c : letters) manager.append(std::string(1, c), surface);
}

// The presented entry of the candidate with this Hanji in its own script.
std::optional<std::size_t> entry_with(const CandidateSource& source, std::string_view hanji) {
  // In the combined display a Hanji entry and a roman entry can share one candidate, and both
  // would match by Hanji; skipping other_script leaves the Hanji one. The result is a position
  // among the entries, which is what commit_candidate takes, and not a candidate index.
  const auto& presented = source.presented();
  const auto found =
      std::ranges::find_if(presented, [&](const presentation::PresentedCandidate& entry) {
        return !entry.other_script &&
               source.candidates()[entry.candidate].nonempty_hanji() == hanji;
      });
  if (found == presented.end()) return std::nullopt;
  return static_cast<std::size_t>(found - presented.begin());
}

// The whole of "tsiahpng" taken at once ends the composition; only a commit that wrote
// romanisation earns the automatic space, so the Hanji alone is followed by nothing.
TEST(IntentExecutor, FinalizedCommitAppendsTheAutomaticSpace) {
  install_fixture_dictionary();
  const std::vector<std::string> closed{"list_closed"};
  // The order matters: the list closes first, then the space goes in, and only then is it noted as
  // automatic.
  const std::vector<std::string> spaced{"list_closed", "insert_external \" \"", "note_auto_space"};
  struct Case {
    const char* label;
    bool hanji_first;
    bool auto_space;
    bool flip;
    const char* committed;
    // A reference to one of the two vectors above, which must outlive the cases.
    const std::vector<std::string>& calls;
  };
  // Neighbouring cases isolate one cause each. The first two differ only in the flip, which turns
  // the output to roman and so earns a space; the last two differ only in the setting, so the text
  // is the same and the space is gone.
  const Case cases[] = {
      {"Hanji", true, true, false, "\u98DF\u98EF", closed},
      {"flipped to the roman", true, true, true, "tsia\u030Dh-pn\u0304g", spaced},
      {"roman first", false, true, false, "tsia\u030Dh-pn\u0304g", spaced},
      {"roman with the automatic space off", false, false, false, "tsia\u030Dh-pn\u0304g", closed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ManagerRig rig;
    set(rig, "autoSpaceEnabled", c.auto_space);
    set(rig, "isTranslateSwapped", c.hanji_first);
    auto manager = rig.make();
    RecordingSurface surface;
    CandidateSource source;
    type(manager, "tsiahpng", surface);
    refresh_list(document(rig), manager, source);
    // The list also holds candidates for shorter parts of the input, so the one covering all of it
    // is looked up by its Hanji rather than by position.
    const auto whole = entry_with(source, "\u98DF\u98EF");
    ASSERT_TRUE(whole.has_value());
    commit_candidate(whole, c.flip, document(rig), manager, source, surface);
    // Taking the whole input leaves neither a list nor a composition behind.
    EXPECT_EQ(source.size(), 0u);
    EXPECT_FALSE(manager.is_composing());
    EXPECT_EQ(surface.committed, c.committed);
    EXPECT_EQ(surface.calls, c.calls);
  }
}

// Both cases pass flip as true. In phonetic-symbol mode the request must still ask for the leading
// script.
TEST(IntentExecutor, FlipAsksForTheOtherScriptExceptInPhoneticSymbols) {
  install_fixture_dictionary();
  struct Case {
    const char* mode;
    std::vector<std::string_view> keys;
    proto::CommitScriptCode expected;
  };
  const Case cases[] = {
      {"tl", {"t", "a", "i"}, proto::COMMIT_SCRIPT_CODE_OTHER},
      {"tps", {"\u3109", "\u311E"}, proto::COMMIT_SCRIPT_CODE_LEAD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ManagerRig rig;
    set(rig, "inputMode", c.mode);
    auto manager = rig.make();
    RecordingSurface surface;
    CandidateSource source;
    for (const std::string_view key : c.keys) {
      if (std::string_view(c.mode) == "tps") {
        manager.tps_key(key, surface);
      } else {
        manager.append(key, surface);
      }
    }
    refresh_list(document(rig), manager, source);
    ASSERT_GT(source.size(), 0u);
    // An entry that already stood for the other script would ask for it by itself, and the flip
    // could not be told apart.
    ASSERT_FALSE(source.presented()[0].other_script);
    // Created only now, after typing and fetching, so the first recorded request is the commit.
    SpyEntry sent;
    commit_candidate(0, true, document(rig), manager, source, surface);
    ASSERT_FALSE(g_sent.empty());
    ASSERT_TRUE(g_sent.front().composing().has_commit_continuous());
    EXPECT_EQ(g_sent.front().composing().commit_continuous().script(), c.expected);
  }
}

// "tai" typed in Tâi-lô and its list fetched.
class IntentExecutorWithList : public ::testing::Test {
 protected:
  void SetUp() override {
    install_fixture_dictionary();
    type(manager, "tai", surface);
    refresh_list(document(rig), manager, source);
    ASSERT_GT(source.size(), 0u);
  }
  ManagerRig rig;
  // Built from `rig`, so `rig` has to be declared before it: members are initialised in order of
  // declaration.
  manager::ComposingManager manager = rig.make();
  RecordingSurface surface;
  CandidateSource source;
};

TEST_F(IntentExecutorWithList, OutOfRangeIndexesCommitNothing) {
  SpyEntry sent;
  commit_candidate(std::nullopt, false, document(rig), manager, source, surface);
  // size() is one past the last entry, the smallest index out of range.
  commit_candidate(source.size(), false, document(rig), manager, source, surface);
  EXPECT_TRUE(g_sent.empty());
  EXPECT_TRUE(surface.calls.empty());
  EXPECT_TRUE(manager.is_composing());
}

// SetUp has already filled the source, so the zero size shows that the old list is dropped, and
// the empty g_sent that no new one was requested.
TEST_F(IntentExecutorWithList, RefreshWithTheWindowOffAsksNothing) {
  set(rig, "candidateWindowEnabled", false);
  SpyEntry sent;
  refresh_list(document(rig), manager, source);
  EXPECT_TRUE(g_sent.empty());
  EXPECT_EQ(source.size(), 0u);
}

// Presenting again works for a roman composition but clears the list during a phonetic-symbol one.
// The return value tells whether a list is still shown.
TEST(IntentExecutor, RepresentListClearsDuringAPhoneticSymbolComposition) {
  install_fixture_dictionary();
  ManagerRig rig;
  set(rig, "inputMode", "tps");
  auto manager = rig.make();
  RecordingSurface surface;
  CandidateSource source;
  manager.tps_key("\u3109", surface);
  manager.tps_key("\u311E", surface);
  refresh_list(document(rig), manager, source);
  ASSERT_GT(source.size(), 0u);
  EXPECT_FALSE(represent_list(document(rig), manager, source, false));
  EXPECT_EQ(source.size(), 0u);

  ManagerRig tl;
  auto roman = tl.make();
  type(roman, "tai", surface);
  refresh_list(document(tl), roman, source);
  const std::size_t shown = source.size();
  ASSERT_GT(shown, 0u);
  set(tl, "candidateDisplayMode", "combined");
  EXPECT_TRUE(represent_list(document(tl), roman, source, false));
  // Combined display gives distinct Hanji and roman texts their own entries, so a changed size
  // proves that the new setting was used.
  EXPECT_NE(source.size(), shown);
  EXPECT_TRUE(represent_list(document(tl), roman, source, true));
  CandidateSource empty;
  // A source without candidates has nothing to present, so the answer is false even in a roman
  // composition.
  EXPECT_FALSE(represent_list(document(tl), roman, empty, true));
}

TEST(IntentExecutor, PunctuationAndPassThrough) {
  using keys::key_event::KeyEventSnapshot;
  const auto press = [](std::string_view text) { return KeyEventSnapshot::for_text(text, {}); };
  SettingsDocument shipped;
  // The default document turns the comma into its full-width form; with isTranslateSwapped false,
  // as below, no punctuation is converted.
  EXPECT_EQ(document_punctuation(shipped, ","), "\uFF0C");
  EXPECT_EQ(document_punctuation(shipped, "a"), std::nullopt);
  SettingsDocument roman;
  roman.set_raw("isTranslateSwapped", false);
  for (const std::string_view text : {",", ".", "?", "~", "a"}) {
    EXPECT_EQ(document_punctuation(roman, text), std::nullopt) << text;
  }

  // Copied from the roman document so that full-width conversion is out of play, and a consumed
  // "." can only be due to the automatic space.
  SettingsDocument auto_space = roman;
  auto_space.set_raw("autoSpaceEnabled", true);
  struct Case {
    const char* label;
    KeyEventSnapshot snapshot;
    const SettingsDocument* document;
    bool pending;
    bool expected;
  };
  KeyEventSnapshot passed = press("x");
  passed.insert_passed_text = true;
  // A key can be consumed for three reasons: its text is inserted by the input method, it has a
  // full-width form, or it attaches to the word before a pending automatic space. A Control chord
  // has no document text and is refused first, even with a space pending. In the last case the
  // setting is absent, which counts as off.
  const Case cases[] = {
      {"no document text", KeyEventSnapshot::for_text("a", {.control = true}), &shipped, true,
       false},
      {"inserted by the input method", passed, &roman, false, true},
      {"full-width punctuation", press(","), &shipped, false, true},
      {"no full width without Hanji output", press(","), &roman, false, false},
      {"attaching punctuation after an automatic space", press("."), &auto_space, true, true},
      {"no automatic space pending", press("."), &auto_space, false, false},
      {"a letter after an automatic space", press("x"), &auto_space, true, false},
      {"automatic space not stored as true", press("."), &roman, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(pass_through_may_consume(c.snapshot, *c.document, c.pending), c.expected);
  }
  // Raw text typed in the default mode is romanisation; in phonetic-symbol mode it is symbols,
  // which earn no space.
  EXPECT_TRUE(raw_preedit_wrote_romanization(shipped));
  SettingsDocument tps;
  tps.set_raw("inputMode", "tps");
  EXPECT_TRUE(is_tps(tps));
  EXPECT_FALSE(raw_preedit_wrote_romanization(tps));
  // The gate needs both the stored setting and a true second argument.
  EXPECT_FALSE(auto_space_gate(auto_space, false));
  EXPECT_TRUE(auto_space_gate(auto_space, true));
  EXPECT_FALSE(auto_space_gate(shipped, true));
}

TEST(IntentExecutor, SwapAutoSpaceMovesTheSpaceBehindAttachingPunctuation) {
  ManagerRig rig;
  auto manager = rig.make();
  RecordingSurface surface;
  // Without the setting the function returns before it touches the surface.
  EXPECT_FALSE(swap_auto_space(".", document(rig), manager, surface));
  EXPECT_TRUE(surface.calls.empty());

  set(rig, "autoSpaceEnabled", true);
  // An opening bracket does not attach to the word before it, so the space stays where it is.
  EXPECT_FALSE(swap_auto_space("(", document(rig), manager, surface));
  EXPECT_TRUE(surface.calls.empty());
  rig.calls->clear();
  // With "tai " before the caret, typing "." replaces the space by ". " and gives "tai. ". The new
  // trailing space is noted as automatic again, so a further mark can be swapped the same way.
  EXPECT_TRUE(swap_auto_space(".", document(rig), manager, surface));
  EXPECT_EQ(surface.calls,
            (std::vector<std::string>{"swap_preceding_space \". \"", "note_auto_space"}));
  ASSERT_EQ(rig.calls->size(), 1u);
  EXPECT_EQ((*rig.calls)[0].kind, "word_selected");
  EXPECT_EQ((*rig.calls)[0].text, ".");

  surface.calls.clear();
  // When the surface cannot swap, the result is false and no automatic space is noted, since the
  // text did not change.
  surface.swap_succeeds = false;
  EXPECT_FALSE(swap_auto_space(",", document(rig), manager, surface));
  EXPECT_EQ(surface.calls, std::vector<std::string>{"swap_preceding_space \", \""});
}

}  // namespace
}  // namespace hoana::desktop_core::composing::intent_executor
