// Typing through Fcitx5's own input context: keys in, preedit, candidates and commits out.
#include <fcitx/candidatelist.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "linux/fcitx5/tests/fcitx5_harness.h"

namespace fcitx::hoana::testing {
namespace {

// size() counts the current page only, so words on later pages are not returned.
std::vector<std::string> texts(const CandidateList& list) {
  std::vector<std::string> words;
  for (int i = 0; i < list.size(); ++i) words.push_back(list.candidate(i).text().toString());
  return words;
}

TEST(Fcitx5Typing, tsiah8png7_then_space_commits_the_meal_in_either_preedit) {
  struct Case {
    const char* name;
    CapabilityFlags capabilities;
    bool client_preedit;
  };
  const Case cases[] = {
      {"panel preedit", CapabilityFlag::NoFlag, false},
      {"client preedit", CapabilityFlag::Preedit, true},
      {"client preedit, surrounding text",
       CapabilityFlags{CapabilityFlag::Preedit, CapabilityFlag::SurroundingText}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness harness({.capabilities = c.capabilities});
    // The first key is sent alone to check that it is handled even though no composition exists
    // yet.
    EXPECT_TRUE(harness.key("t"));
    harness.keys("s i a h 8 p n g 7");
    // Typing must leave everything in the composition. Emptying the list here also means the later
    // check sees only what Space commits.
    EXPECT_TRUE(harness.takeCommits().empty());

    const Text& shown =
        c.client_preedit ? harness.panel().clientPreedit() : harness.panel().preedit();
    const Text& other =
        c.client_preedit ? harness.panel().preedit() : harness.panel().clientPreedit();
    EXPECT_FALSE(shown.toString().empty());
    // The cursor is a byte offset, so at the end of the text it equals the size in bytes, not the
    // number of characters.
    EXPECT_EQ(shown.cursor(), static_cast<int>(shown.toString().size()));
    EXPECT_TRUE(other.toString().empty());

    const auto list = harness.panel().candidateList();
    ASSERT_NE(list, nullptr);
    // Each word with its reading beside it.
    const auto words = texts(*list);
    // Compares the start of the word because the reading follows it in the same text, and accepts
    // any position on the page.
    EXPECT_TRUE(std::any_of(words.begin(), words.end(),
                            [](const std::string& word) { return word.starts_with("食飯"); }));

    EXPECT_TRUE(harness.key("space"));
    // The reading shown in the list must not be part of the commit.
    EXPECT_EQ(harness.takeCommits(), std::vector<std::string>{"食飯"});
    EXPECT_TRUE(harness.panel().clientPreedit().toString().empty());
    EXPECT_TRUE(harness.panel().preedit().toString().empty());
    EXPECT_EQ(harness.panel().candidateList(), nullptr);
  }
}

// In phonetic-symbol mode ㆣㄨㄚˋ converts to 我 as it is typed; Space opens the list "1 我",
// and Space, Return or the slot keys (known by their key code) then commit it.
TEST(Fcitx5Typing, phonetic_symbol_list_commits_on_space_return_and_slot_keys) {
  struct Case {
    const char* name;
    Key key;
  };
  const Case cases[] = {
      {"Space", Key(FcitxKey_space, KeyStates(), 65)},
      {"Return", Key(FcitxKey_Return, KeyStates(), 36)},
      {"1", Key(FcitxKey_1, KeyStates(), 10)},
      {"keypad 1", Key(FcitxKey_KP_1, KeyStates(), 87)},
  };
  // One harness serves all four rows, so each row also depends on the previous commit having left
  // no composition or list behind.
  Harness harness({.settings_file = R"({"revision": 1, "values": {"inputMode": "tps"}})"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Shift+E, j, 8 and 4 type ㆣ, ㄨ, ㄚ and ˋ in turn. Each key carries its key code beside the
    // keysym, as a real keyboard event does.
    harness.host().key(Key(FcitxKey_E, KeyState::Shift, 26));
    harness.host().key(Key(FcitxKey_j, KeyStates(), 44));
    harness.host().key(Key(FcitxKey_8, KeyStates(), 17));
    harness.host().key(Key(FcitxKey_4, KeyStates(), 13));
    EXPECT_EQ(harness.panel().preedit().toString(), "我");
    // This Space is handled but only opens the list. In the Space row the same key is therefore
    // pressed twice, and only the second press commits.
    EXPECT_TRUE(harness.host().key(Key(FcitxKey_space, KeyStates(), 65)));
    const auto list = harness.panel().candidateList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(texts(*list), std::vector<std::string>{"我"});
    EXPECT_TRUE(harness.takeCommits().empty());

    EXPECT_TRUE(harness.host().key(c.key));
    EXPECT_EQ(harness.takeCommits(), std::vector<std::string>{"我"});
    EXPECT_TRUE(harness.panel().preedit().toString().empty());
    EXPECT_EQ(harness.panel().candidateList(), nullptr);
  }
}

TEST(Fcitx5Typing, keys_outside_a_composition_reach_the_application) {
  Harness harness;
  for (const char* key : {"space", "Return", "F35"}) {
    SCOPED_TRACE(key);
    // A false answer is what lets Fcitx5 pass the key on. Taking Space or Return here would keep
    // the user from typing them.
    EXPECT_FALSE(harness.key(key));
  }
  // No keysym at all: the session does not know it.
  EXPECT_FALSE(harness.host().key(Key(static_cast<KeySym>(0x0ffffff0))));
  EXPECT_TRUE(harness.takeCommits().empty());
}

TEST(Fcitx5Typing, a_release_is_passed_with_its_flag_in_bit_30) {
  Harness harness;
  KeyEvent release(&harness.context(), Key("t"), true);
  // The key has no modifiers, so the whole state is the release flag.
  EXPECT_EQ(raw_state(release), kReleaseState);
  // A press whose modifier mask already has the release bit set: the bit must be dropped, leaving
  // 1, because only the event itself says whether it is a release.
  KeyEvent press(&harness.context(), Key(FcitxKey_t, KeyStates(kReleaseState | 1u)), false);
  EXPECT_EQ(raw_state(press), 1u);
}

}  // namespace
}  // namespace fcitx::hoana::testing
