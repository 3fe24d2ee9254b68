/*
 * Runs dictionary searches against the real engine and checks the merged list: custom words first,
 * then dictionary rows. The suite resets the process's engines, installs the dictionaries and
 * saves two custom words once, and the tests share that state without changing it. Requests pass
 * through the bridge's entry, which a test can replace with a fake to see what was asked or to
 * make chosen requests fail. Settings documents select the input mode and the enabled sources.
 */
#include "desktop/core/engine/dictionary_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "desktop/core/engine/bridge.h"
#include "desktop/core/engine/dictionary_artifacts.h"
#include "desktop/core/engine/external_lookup.h"
#include "desktop/core/engine/lexicon.h"
#include "desktop/core/engine/tests/fake_entry.h"
#include "desktop/core/settings/document.h"
#include "engine/dispatch/dispatch.h"
#include "engine/dispatch/tests/fresh_engines.h"
#include "engine/lexicon/tests/test_files.h"
#include "protos/userdata.pb.h"

namespace hoana::desktop_core::engine::dictionary_search {
namespace {

namespace proto = hoana::engine;
using lexicon::DictionarySource;
using settings::document::SettingsDocument;
using testing::FakeEntry;

// The real engine, with every request kept so that a test can tell what was asked.
class EngineSpy {
 public:
  // Requests are handed straight to the dispatcher. Going through the bridge here would come back
  // to this same fake, since it is the installed entry while the spy lives.
  EngineSpy()
      : entry_([](const proto::Request& request) {
          return dispatch::process_request(request.SerializeAsString());
        }) {}

  bool asked_user_data() const {
    // The record holds serialized bytes, so each one is parsed again to see its kind.
    return std::ranges::any_of(entry_.seen(), [](const std::string& bytes) {
      proto::Request request;
      request.ParseFromString(bytes);
      return request.has_user_data();
    });
  }
  std::size_t requests() const { return entry_.seen().size(); }

 private:
  FakeEntry entry_;
};

// A failed roundtrip is reported here and gives an empty response, so the caller's has_ checks
// fail instead of reading a missing value.
proto::Response send(proto::Request request) {
  auto response = bridge::roundtrip(std::move(request), "test", 0, nullptr);
  EXPECT_TRUE(response);
  return response ? *response : proto::Response();
}

// One engine per test binary: the shipped dictionaries and a user-data directory holding two
// custom words, one without Han characters.
class DictionarySearch : public ::testing::Test {
 protected:
  // The order matters: the engines start fresh, the dictionaries are installed, the user data is
  // opened, and only then can words be saved. An ASSERT leaves this function at once, so later
  // steps do not run on a half-prepared engine.
  static void SetUpTestSuite() {
    ASSERT_TRUE(::hoana::dispatch::testing::reset_process_engines());
    const auto located =
        dictionary_artifacts::DictionaryArtifacts::locate(SOWLAN_BINARY_DIR "/dictionaries");
    ASSERT_TRUE(located);
    ASSERT_TRUE(lexicon::install(*located, 30800));
    data_ = new hoana::lexicon::testing::TempDir();
    proto::Request open;
    open.mutable_user_data()->mutable_open()->set_directory(data_->path().string());
    ASSERT_TRUE(send(open).user_data().has_opened());
    // Saved in the opposite order to the one expected in results, so a list in saving order would
    // fail the test.
    for (const auto& [roman, hanji] :
         {std::pair{"tai5-uan5-tsu2", "臺灣主"}, std::pair{"tai5-uan5-khoo3", ""}}) {
      proto::Request save;
      auto* entry = save.mutable_user_data()->mutable_save_custom_entry();
      entry->set_roman(roman);
      entry->set_hanji(hanji);
      ASSERT_TRUE(send(save).user_data().custom_entry_saved().has_entry());
    }
  }
  // The engines are reset before the directory object is deleted, because the user data was opened
  // on that directory.
  static void TearDownTestSuite() {
    EXPECT_TRUE(::hoana::dispatch::testing::reset_process_engines());
    delete data_;
  }

  static SettingsDocument with(std::initializer_list<std::pair<const char*, nlohmann::json>> v) {
    SettingsDocument document;
    // Raw values are stored without a type check here, which lets a test put a text where a
    // boolean belongs.
    for (const auto& [key, value] : v) document.set_raw(key, value);
    return document;
  }

  static inline hoana::lexicon::testing::TempDir* data_ = nullptr;
};

std::vector<std::string> keys(const std::vector<DictionarySearchResult>& results) {
  std::vector<std::string> out;
  for (const auto& result : results) out.push_back(result.key());
  return out;
}

bool is_custom(const DictionarySearchResult& result) { return result.key().starts_with("custom:"); }

TEST_F(DictionarySearch, CustomWordsComeFirstThenTheDictionaryWithLinks) {
  const auto results = search("tai5-uan5", SettingsDocument());
  ASSERT_GE(results.size(), 3u) << ::testing::PrintToString(keys(results));
  // Custom words and dictionary rows are two separate halves, so the whole list may reach twice
  // the limit.
  EXPECT_LE(results.size(), 2 * kLimit);

  // In the order of their readings, as the custom dictionary gives them.
  EXPECT_EQ(results[0].roman, "tâi-uân-khòo");
  // The word was saved with an empty hanji, which comes back as no value rather than as an empty
  // text.
  EXPECT_EQ(results[0].hanji, std::nullopt);
  EXPECT_EQ(results[1].roman, "tâi-uân-tsú");
  EXPECT_EQ(results[1].hanji, "臺灣主");
  for (const auto& custom : {results[0], results[1]}) {
    EXPECT_TRUE(is_custom(custom)) << custom.key();
    EXPECT_EQ(custom.sources, std::vector{DictionarySource::Custom});
    EXPECT_EQ(custom.reading, std::nullopt);
    EXPECT_EQ(custom.moe_url(), std::nullopt);
    EXPECT_EQ(custom.chhoe_url(), std::nullopt);
  }

  // Found by its content, as its place among the dictionary rows is not fixed by this test.
  const auto taiuan = std::ranges::find_if(
      results, [](const auto& r) { return r.roman == "Tâi-uân" && r.hanji == "臺灣"; });
  ASSERT_NE(taiuan, results.end());
  EXPECT_TRUE(std::all_of(results.begin() + 2, results.end(),
                          [](const auto& r) { return r.key().starts_with("system:"); }));
  EXPECT_EQ(taiuan->reading, "Tâi-uân");
  // Links carry the reading with tone numbers and in lower case: Tâi-uân becomes tai5-uan5.
  EXPECT_EQ(taiuan->moe_url(), std::string(external_lookup::moe_origin()) +
                                   "/zh-hant/tshiau/?lui=tai_su&tsha=tai5-uan5");
  // The second site's origin may be empty, and then a row has no link to it; both cases are
  // accepted.
  if (external_lookup::chhoe_origin().empty()) {
    EXPECT_EQ(taiuan->chhoe_url(), std::nullopt);
  } else {
    EXPECT_EQ(taiuan->chhoe_url(),
              std::string(external_lookup::chhoe_origin()) + "/s?s=su&f=e&lmjf=ki&lmj=tai5-uan5");
  }
  EXPECT_FALSE(taiuan->sources.empty());
}

TEST_F(DictionarySearch, HanQueryOrCustomWordsOffLeavesTheCustomDictionaryUnasked) {
  struct Case {
    const char* query;
    SettingsDocument document;
  };
  const Case cases[] = {
      {"臺灣", SettingsDocument()},
      {"tai5-uan5", with({{"customDictEnabled", false}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    // A new spy for each case starts with an empty record, so requests of the previous case cannot
    // be counted.
    EngineSpy spy;
    const auto results = search(c.query, c.document);
    EXPECT_FALSE(spy.asked_user_data());
    // Without this check an empty list would satisfy none_of and hide a search that found nothing.
    ASSERT_FALSE(results.empty());
    EXPECT_TRUE(std::ranges::none_of(results, is_custom));
  }
  // A value that is not a boolean keeps the custom words on.
  EXPECT_TRUE(is_custom(search("tai5-uan5", with({{"customDictEnabled", "no"}})).front()));
}

// The shown text and the reading are separate: the row shows Tâi-oân, while its reading stays
// Tâi-uân and the link is built from that as tai5-uan5.
TEST_F(DictionarySearch, PehOeJiModeShowsPehOeJiButLinksTheTaiLoReading) {
  const auto results = search("tai5-oan5", with({{"inputMode", "poj"}}));
  ASSERT_FALSE(results.empty());
  EXPECT_EQ(results[0].roman, "tâi-uân-khòo");  // custom words keep their stored form
  const auto taiuan = std::ranges::find_if(
      results, [](const auto& r) { return r.reading == "Tâi-uân" && r.hanji == "臺灣"; });
  ASSERT_NE(taiuan, results.end());
  EXPECT_EQ(taiuan->roman, "Tâi-oân");
  EXPECT_TRUE(taiuan->moe_url()->ends_with("&tsha=tai5-uan5"));
}

TEST_F(DictionarySearch, RowsKeepOnlyTheEnabledSources) {
  const auto all = search("tai5-uan5", SettingsDocument());
  const auto some = search("tai5-uan5", with({{"devDictEnabled", false}}));
  // The sources of all rows are gathered into sets, so the check does not depend on which row a
  // source appears in.
  std::set<DictionarySource> seen_all, seen_some;
  for (const auto& r : all) seen_all.insert(r.sources.begin(), r.sources.end());
  for (const auto& r : some) seen_some.insert(r.sources.begin(), r.sources.end());
  // Proves that the source does occur by default; otherwise its absence below would mean nothing.
  EXPECT_TRUE(seen_all.contains(DictionarySource::Dev));
  EXPECT_FALSE(seen_some.contains(DictionarySource::Dev));
  EXPECT_FALSE(some.empty());
  // A row left with no enabled source must drop out rather than stay with an empty list.
  for (const auto& r : some) EXPECT_FALSE(r.sources.empty()) << r.key();
}

TEST_F(DictionarySearch, AnyQueryGivesAListAndAnEmptyOneSendsNothing) {
  {
    EngineSpy spy;
    EXPECT_TRUE(search("", SettingsDocument()).empty());
    EXPECT_EQ(spy.requests(), 0u);
  }
  // Blanks, punctuation, a single Han character, bopomofo and bytes that are not UTF-8: no
  // particular rows are expected, only that the search returns within its limit.
  for (const char* query : {" ", "臺", "!@#%&", "a b c", "ㄊㄞˊ", "\xff\xfe", "tai5 uan5"}) {
    SCOPED_TRACE(query);
    const auto results = search(query, with({{"inputMode", "tps"}}));
    EXPECT_LE(results.size(), 2 * kLimit);
  }
}

TEST_F(DictionarySearch, FailedRequestsLeaveTheirHalfEmpty) {
  // No filters: the search asks for every source. No user data: only dictionary rows.
  std::uint32_t mask = 0;
  // Empty bytes stand for a failed request. Filters and user data fail, while the search itself
  // still reaches the real engine and has its source mask noted on the way.
  FakeEntry entry([&mask](const proto::Request& request) -> std::string {
    if (request.has_lexicon() && request.lexicon().has_dictionary_filters()) return {};
    if (request.has_user_data()) return {};
    if (request.has_lexicon() && request.lexicon().has_search_with_sources()) {
      mask = request.lexicon().search_with_sources().enabled_sources_bitmask();
    }
    return dispatch::process_request(request.SerializeAsString());
  });
  const auto results = search("tai5-uan5", SettingsDocument());
  // With no filters to go by, all 32 bits are set, so no source is left out.
  EXPECT_EQ(mask, 0xFFFFFFFFu);
  ASSERT_FALSE(results.empty());
  EXPECT_TRUE(std::ranges::none_of(results, is_custom));

  // Takes over from the fake above while both are alive; now the dictionary search fails as well,
  // and the result is an empty list rather than an error.
  FakeEntry silent([](const proto::Request&) { return std::string(); });
  EXPECT_TRUE(search("tai5-uan5", SettingsDocument()).empty());
}

}  // namespace
}  // namespace hoana::desktop_core::engine::dictionary_search
