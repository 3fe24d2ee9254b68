/*
 * Checks how candidates and settings turn into the cells to show: which script comes first, which
 * texts are left out and whether the list opens with the literal roman. Most tests pass a small
 * fixed list to presentation() and compare the result as plain rows. Phonetic symbols need the
 * engine for conversion, so that test answers through a fake entry. The last test goes through
 * CandidateSource, which keeps the candidates and presents them again when settings change.
 */
#include "desktop/core/composing/presentation.h"

#include <gtest/gtest.h>

#include "desktop/core/composing/tests/composing_fixture.h"
#include "desktop/core/engine/tests/fake_entry.h"
#include "desktop/core/settings/engine_settings.h"

namespace hoana::desktop_core::composing::presentation {
namespace {

namespace proto = hoana::engine;
using engine::testing::FakeEntry;
using settings::choices::CandidateDisplayChoice;
using settings::choices::InputMode;
using settings::engine_settings::EngineSettings;
using testing::ManagerRig;

// The display text is the Hanji if given, even an empty one, and otherwise the roman. It is copied
// before the Hanji is moved into the candidate; the other order would read a moved-from value.
ContinuousCandidate candidate(std::optional<std::string> hanji, std::string roman) {
  ContinuousCandidate c;
  c.display_text = hanji.value_or(roman);
  c.roman = roman;
  c.canonical_tl = roman;
  c.hanji = std::move(hanji);
  return c;
}

// The parts of a presented candidate that the tests compare. The number is an index into the list
// passed in, so two rows may share it; other_script marks the row that shows the same candidate in
// its second script.
struct Row {
  std::string primary;
  std::optional<std::string> secondary;
  std::size_t candidate;
  bool other_script;
  bool operator==(const Row&) const = default;
};

std::vector<Row> rows(const std::vector<PresentedCandidate>& presented) {
  std::vector<Row> out;
  for (const auto& p : presented) {
    out.push_back({p.cell.primary, p.cell.secondary, p.candidate, p.other_script});
  }
  return out;
}

// Two words share the roman "tâi" and the third has no Hanji, which covers repeated text and a
// missing script in one list.
const std::vector<ContinuousCandidate> kTai = {candidate("台", "tâi"), candidate("臺", "tâi"),
                                               candidate(std::nullopt, "tai")};

TEST(CandidatePresentation, CombinedDisplayShowsEachTextOnce) {
  EngineSettings settings;
  settings.candidate_display = CandidateDisplayChoice::Combined;
  const auto [presented, leading_literal] = presentation(kTai, settings);
  // Three candidates give four cells. The first shows 台 and then "tâi"; the second adds only 臺, as
  // its roman is already listed; the third has nothing but its roman.
  EXPECT_EQ(rows(presented), (std::vector<Row>{{"台", std::nullopt, 0, false},
                                               {"tâi", std::nullopt, 0, true},
                                               {"臺", std::nullopt, 1, false},
                                               {"tai", std::nullopt, 2, false}}));
  EXPECT_FALSE(leading_literal);
}

TEST(CandidatePresentation, OneCellPerCandidateOtherwise) {
  struct Case {
    const char* name;
    CandidateDisplayChoice display;
    bool hanji_first;
    std::vector<Row> expected;
  };
  // Here repeated text stays: roman only lists "tâi" twice, because each cell stands for a
  // different candidate. That case also sets Hanji first, which must not bring the Hanji back.
  const Case cases[] = {
      {"side by side, Hanji first",
       CandidateDisplayChoice::SideBySide,
       true,
       {{"台", "tâi", 0, false}, {"臺", "tâi", 1, false}, {"tai", std::nullopt, 2, false}}},
      {"side by side, roman first",
       CandidateDisplayChoice::SideBySide,
       false,
       {{"tâi", "台", 0, false}, {"tâi", "臺", 1, false}, {"tai", std::nullopt, 2, false}}},
      {"roman only",
       CandidateDisplayChoice::RomanOnly,
       true,
       {{"tâi", std::nullopt, 0, false},
        {"tâi", std::nullopt, 1, false},
        {"tai", std::nullopt, 2, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineSettings settings;
    settings.candidate_display = c.display;
    settings.hanji_first = c.hanji_first;
    EXPECT_EQ(rows(presentation(kTai, settings).first), c.expected);
  }
  // An empty roman text is no secondary.
  EXPECT_EQ(CandidateCellContent::cell(candidate("台", ""), EngineSettings()),
            (CandidateCellContent{"台", std::nullopt}));
  EXPECT_EQ(CandidateCellContent::make("a", ""), (CandidateCellContent{"a", std::nullopt}));
}

TEST(CandidatePresentation, PhoneticSymbolsConvertTheRomanOfWordsWithoutHanji) {
  EngineSettings settings;
  settings.input_mode = InputMode::Tps;
  settings.candidate_display = CandidateDisplayChoice::Combined;  // not used for symbols
  {
    FakeEntry entry([](const proto::Request& request) {
      // Only the third candidate lacks Hanji, so "tai" is the one text that should be sent for
      // conversion.
      EXPECT_EQ(request.phonetics().tl_display_to_tps().text(), "tai");
      EXPECT_TRUE(request.phonetics().tl_display_to_tps().or_maps_to_er());
      proto::Response response;
      response.mutable_phonetics()->mutable_string_result()->set_output("ㄉㄞ");
      return FakeEntry::answer_with(request, response);
    });
    // Each candidate gets one cell with no secondary, although Combined is set; under that display
    // the first would have given two.
    EXPECT_EQ(rows(presentation(kTai, settings).first),
              (std::vector<Row>{{"台", std::nullopt, 0, false},
                                {"臺", std::nullopt, 1, false},
                                {"ㄉㄞ", std::nullopt, 2, false}}));
    EXPECT_EQ(entry.seen().size(), 1u);
  }
  // An empty answer fails the bridge's id check, so there is no conversion and the cell falls back
  // to the unconverted roman.
  FakeEntry silent([](const proto::Request&) { return std::string(); });
  EXPECT_EQ(CandidateCellContent::cell(kTai[2], settings).primary, "tai");
}

TEST(CandidatePresentation, LeadingLiteral) {
  EngineSettings settings;
  settings.literal_roman_candidate = true;
  const std::vector<ContinuousCandidate> literal_first = {candidate(std::nullopt, "tsiah"),
                                                          candidate("食", "tsia̍h")};
  const std::vector<ContinuousCandidate> empty_hanji_first = {candidate("", "tsiah")};
  // Three things must hold: the setting is on, the list is not empty and its first candidate has
  // no Hanji, where an empty string counts as none. kTai fails since its candidate without Hanji
  // comes last.
  EXPECT_TRUE(presentation(literal_first, settings).second);
  EXPECT_TRUE(presentation(empty_hanji_first, settings).second);
  EXPECT_FALSE(presentation(kTai, settings).second);
  EXPECT_FALSE(presentation({}, settings).second);
  settings.literal_roman_candidate = false;
  EXPECT_FALSE(presentation(literal_first, settings).second);
}

TEST(CandidatePresentation, SourceFollowsTheCurrentSettings) {
  ManagerRig rig;
  rig.settings->set("candidateDisplayMode", "combined");
  auto manager = rig.make();
  CandidateSource source;
  source.set(kTai, manager);
  EXPECT_EQ(source.candidates().size(), 3u);
  // size() counts cells, not candidates: the combined display makes four out of three.
  EXPECT_EQ(source.size(), 4u);
  rig.settings->set("candidateDisplayMode", "romanOnly");
  // The stored candidates are presented again under the new setting without another set(), and the
  // count drops to one cell each.
  EXPECT_FALSE(source.refresh_presentation(manager));
  EXPECT_EQ(source.size(), 3u);
  const auto cells = source.cells();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].primary, "tâi");
  source.clear();
  EXPECT_EQ(source.size(), 0u);
  EXPECT_TRUE(source.candidates().empty());
  EXPECT_FALSE(source.leading_literal());
}

}  // namespace
}  // namespace hoana::desktop_core::composing::presentation
