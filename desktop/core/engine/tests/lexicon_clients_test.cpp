/*
 * Tests the lexicon and phonetics clients without an engine: a fake entry returns prepared
 * responses, and the tests look at both the request that was sent and the value decoded from the
 * answer. Error cases also capture the log, since a client turns a bad answer into a default value
 * and tells of it only through a record. The fake and the capture must be alive when the client is
 * called.
 */
#include <gtest/gtest.h>

#include "desktop/core/engine/dictionary_artifacts.h"
#include "desktop/core/engine/lexicon.h"
#include "desktop/core/engine/phonetics.h"
#include "desktop/core/engine/tests/fake_entry.h"
#include "engine/log/log.h"

namespace hoana::desktop_core::engine::lexicon {
namespace {

namespace proto = hoana::engine;
using dictionary_artifacts::DictionaryArtifacts;
using testing::errors;
using testing::FakeEntry;

// FakeEntry can be neither copied nor moved, so it is returned as a fresh value and built directly
// in the caller's variable. The callback is captured by value because it runs at each request,
// after this function has returned.
FakeEntry lexicon_answer(std::function<void(proto::LexiconResponse&)> fill) {
  return FakeEntry([fill](const proto::Request& request) {
    proto::Response response;
    fill(*response.mutable_lexicon());
    return FakeEntry::answer_with(request, response);
  });
}

TEST(LexiconClients, RowsKeepKnownSourcesInWireOrder) {
  auto entry = lexicon_answer([](proto::LexiconResponse& response) {
    auto* word = response.mutable_search_with_sources_result()->add_rows();
    word->set_id(-4);
    word->set_roman("tâi");
    word->set_hanji("台");
    // Codes 0 and 14 name no known source and are dropped. The rest keep their order and repeats:
    // 13, 1, 1 becomes Custom, Kautian, Kautian.
    for (int code : {13, 0, 1, 14, 1})
      word->add_sources(static_cast<proto::DictionarySourceCode>(code));
    // A row with only its roman set shows the defaults: id 0, no hanji and no sources.
    response.mutable_search_with_sources_result()->add_rows()->set_roman("tai");
  });
  const auto rows = search_with_sources("tai", settings::choices::InputMode::Poj, 20, 0x5);
  // Plain auto copies the message out, as last_request returns a temporary that ends with this
  // statement.
  const auto request = entry.last_request().lexicon().search_with_sources();
  EXPECT_EQ(request.input_mode(), proto::LEXICON_INPUT_MODE_POJ);
  EXPECT_EQ(request.limit(), 20u);
  EXPECT_EQ(request.enabled_sources_bitmask(), 0x5u);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (LexiconRow{-4,
                                 "tâi",
                                 "台",
                                 {DictionarySource::Custom, DictionarySource::Kautian,
                                  DictionarySource::Kautian}}));
  EXPECT_EQ(rows[1], (LexiconRow{0, "tai", std::nullopt, {}}));
}

TEST(LexiconClients, FiltersBecomeASortedSetOfKnownSources) {
  auto entry = lexicon_answer([](proto::LexiconResponse& response) {
    auto* result = response.mutable_dictionary_filters_result();
    result->set_dictionary_filter_bitmask(0x11);
    // Unlike the rows of a search, the filters form a set: 5, 1, 5, 0 loses the repeat and the
    // unknown 0, leaving Kautian and Taihoa.
    for (int code : {5, 1, 5, 0}) {
      result->add_enabled_source_codes(static_cast<proto::DictionarySourceCode>(code));
    }
  });
  const auto filters = dictionary_filters(proto::DictionarySourceToggles());
  ASSERT_TRUE(filters);
  EXPECT_EQ(filters->dictionary_filter_bitmask, 0x11u);
  EXPECT_EQ(filters->enabled_sources,
            (std::set<DictionarySource>{DictionarySource::Kautian, DictionarySource::Taihoa}));
}

TEST(LexiconClients, WrongResultGivesTheDefaultAndOneRecord) {
  // An install result is a valid lexicon answer but the wrong kind for each of the three calls
  // below.
  auto entry =
      lexicon_answer([](proto::LexiconResponse& response) { response.mutable_install_result(); });
  log::ScopedCapture capture;
  EXPECT_FALSE(is_hanji("台"));
  EXPECT_TRUE(search_by_hanji("台", settings::choices::InputMode::TaiLo, 5, 1).empty());
  EXPECT_FALSE(dictionary_filters(proto::DictionarySourceToggles()));
  // One record for each call, in call order, with the operation's name in brackets. A default
  // value alone could not be told from a real answer of false or no rows.
  EXPECT_EQ(errors(capture),
            (std::vector<std::string>{"[isHanji] response carried no is-hanji result",
                                      "[lexiconSearchByHanji] response carried no search result",
                                      "[lexiconDictionaryFilters] response carried no "
                                      "dictionary-filters result"}));
}

TEST(LexiconClients, InstallSendsTheFourPathsAndTheVersion) {
  auto entry = lexicon_answer([](proto::LexiconResponse& response) {
    // Two different counts, so that swapping them in the summary would show.
    response.mutable_install_result()->set_dictionary_record_count(12);
    response.mutable_install_result()->set_prefix_index_entry_count(34);
  });
  const DictionaryArtifacts artifacts{"/d/dictionary.fst", "/d/dictionary.bin",
                                      "/d/association.bin", "/d/syllables.fst"};
  const auto summary = install(artifacts, 30800);
  ASSERT_TRUE(summary);
  EXPECT_EQ(*summary, (InstallSummary{12, 34}));
  const auto request = entry.last_request().lexicon().install();
  // The four paths are all plain strings, so the compiler would not notice two of them exchanged;
  // each is compared with its own field.
  EXPECT_EQ(request.trie_path(), "/d/dictionary.fst");
  EXPECT_EQ(request.dictionary_bin_path(), "/d/dictionary.bin");
  EXPECT_EQ(request.association_bin_path(), "/d/association.bin");
  EXPECT_EQ(request.syllable_inventory_path(), "/d/syllables.fst");
  EXPECT_EQ(request.dictionary_version(), 30800u);
}

TEST(LexiconClients, NonUtf8PathStopsTheInstallBeforeAnyRequest) {
  auto entry =
      lexicon_answer([](proto::LexiconResponse& response) { response.mutable_install_result(); });
  log::ScopedCapture capture;
  // Only the third path is bad, so good paths before it must not cause a request to be sent.
  const DictionaryArtifacts artifacts{"/d/dictionary.fst", "/d/dictionary.bin",
                                      "/d\xff/association.bin", "/d/syllables.fst"};
  EXPECT_FALSE(install(artifacts, 30800));
  EXPECT_TRUE(entry.seen().empty());
  // The byte FF cannot be logged as it is; the record shows U+FFFD in its place, written here as
  // EF BF BD.
  EXPECT_EQ(errors(capture),
            std::vector<std::string>{"[lexiconInstall] non-UTF-8 artefact path /d\xEF\xBF\xBD/"
                                     "association.bin"});
}

TEST(LexiconClients, PhoneticsResultsOfTheWrongKind) {
  FakeEntry entry([](const proto::Request& request) {
    proto::Response response;
    // Neither a string nor a bool result, so both phonetics calls below must refuse it.
    response.mutable_phonetics()->mutable_tps_adjust_result();
    return FakeEntry::answer_with(request, response);
  });
  log::ScopedCapture capture;
  EXPECT_FALSE(phonetics::tl_display_to_tps("tsit", true));
  // The request was still sent in full, with the second argument as its flag; only the answer was
  // of no use.
  EXPECT_TRUE(entry.last_request().phonetics().tl_display_to_tps().or_maps_to_er());
  EXPECT_FALSE(phonetics::is_attaching_punctuation(","));
  EXPECT_EQ(errors(capture),
            (std::vector<std::string>{"[tlDisplayToTps] response carried no string result",
                                      "[isAttachingPunctuation] response carried no bool result"}));
}

TEST(LexiconClients, NoAnswerGivesFalseWithOnlyTheBridgeRecord) {
  FakeEntry entry([](const proto::Request&) { return std::string(); });
  log::ScopedCapture capture;
  EXPECT_FALSE(phonetics::is_attaching_punctuation(","));
  EXPECT_FALSE(is_hanji("台"));
  EXPECT_TRUE(search_with_sources("tai", settings::choices::InputMode::TaiLo, 5, 1).empty());
  // Three calls give three records, the bridge's one for each failure. A client that also
  // complained of a missing result would raise the count.
  EXPECT_EQ(errors(capture).size(), 3u);
}

}  // namespace
}  // namespace hoana::desktop_core::engine::lexicon
