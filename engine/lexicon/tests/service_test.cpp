/*
 * Drives the lexicon service through its api calls and through requests::handle, on dictionary
 * sets written by the fixture. The installed set lives in handle::STATE, which the whole process
 * shares, so each test that searches first installs set a, or clears the state when it needs an
 * empty start. A damaged file may be refused at once or only by the check that runs after an
 * install, so the tests of such files call wait_after_install before they look at the outcome. The
 * rules for swapping and putting back sets are tried on separate SharedState objects, where the
 * test itself confirms or withdraws by serial. The filter tests need no set: they turn source
 * switches into the bitmasks that searches take.
 */
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/lexicon/api.h"
#include "engine/lexicon/dictionary_filters.h"
#include "engine/lexicon/handle.h"
#include "engine/lexicon/requests.h"
#include "engine/lexicon/tests/service_fixture.h"
#include "engine/log/log.h"
#include "protos/common.pb.h"
#include "protos/schema_pool.h"

namespace hoana::lexicon {
namespace {

using error::LexiconError;
using testing::ids_of;
using testing::install_request;
using testing::reading_search;
using testing::set_dir;
using Ids = std::vector<std::int64_t>;
using Codes = std::vector<engine::DictionarySourceCode>;

// Bits 13 and 14 are set here too, so subcollection filtering is on, but so is every subcollection
// bit. Record 9, which kNoSubcollection hides, therefore still shows under this mask.
constexpr std::uint32_t kAll = 0xFFFFFFFF;
constexpr std::uint32_t kThree = 0x7;  // kautian, hoanatv, ihoana; no subcollection filter
// kautian and hoanatv, subcollection filtering on with no subcollection switch on.
constexpr std::uint32_t kNoSubcollection = 0x1 | 0x2 | (1u << 13) | (1u << 14);

// The repeated enum field yields plain ints, so each is cast back to compare with a Codes list.
// The order is kept, so a comparison also checks the order of the sources.
Codes codes_of(const engine::HoanaWord& word) {
  Codes codes;
  for (const int c : word.sources()) codes.push_back(static_cast<engine::DictionarySourceCode>(c));
  return codes;
}

TEST(LexiconBeforeInstall, QueriesFailButHanjiAndFiltersWork) {
  // As in a process that installed nothing yet, whatever the tests before installed.
  handle::STATE().clear_for_tests();
  ASSERT_TRUE(testing::nothing_installed());
  // The state is checked before the limit.
  const auto rows = api::search_with_sources(reading_search("tsiann", 0, kAll));
  // With a set installed, limit 0 succeeds with no rows, as the search test below shows. An error
  // here therefore proves that the missing set is noticed first.
  ASSERT_FALSE(rows.has_value());
  EXPECT_EQ(rows.error().kind(), LexiconError::Kind::NotInitialized);
  EXPECT_EQ(requests::error_code(rows.error()), engine::ERROR_CODE_FAIL_INVARIANT);
  engine::SearchByHanjiRequest by_hanji;
  by_hanji.set_query("正");
  by_hanji.set_limit(5);
  EXPECT_FALSE(api::search_by_hanji(by_hanji).has_value());
  EXPECT_FALSE(api::lookup_associations("食", "tsia̍h", 5, kAll).has_value());

  // One Hanji among Latin letters is enough for a yes. Neither this request nor the filters one
  // reads a dictionary, so both must answer with nothing installed.
  engine::LexiconRequest is_hanji;
  is_hanji.mutable_is_hanji()->set_text("tsiann 正");
  const auto answer = requests::handle(is_hanji);
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->is_hanji_result().is_hanji());
  engine::LexiconRequest filters;
  filters.mutable_dictionary_filters();
  EXPECT_TRUE(requests::handle(filters).has_value());
}

// Set a is installed through requests::handle, not api::install, so the wrapping of the counts
// into an answer is checked as well.
TEST(LexiconInstall, CountsAndInventory) {
  engine::LexiconRequest request;
  *request.mutable_install() = install_request(set_dir("a"));
  const auto answer = requests::handle(request);
  ASSERT_TRUE(answer.has_value()) << answer.error().describe();
  ASSERT_TRUE(answer->has_install_result());
  EXPECT_EQ(answer->install_result().dictionary_record_count(), 9u);
  EXPECT_EQ(answer->install_result().prefix_index_entry_count(), 22u);
  // with_state runs the function on the installed set and wraps what it returns. The outer
  // has_value tells whether a set is installed, and the value inside is the answer about the
  // inventory and version, so both need a check.
  auto has_inventory = handle::with_state([](const handle::EngineState& s) {
    return s.syllables && s.syllables->contains_in(hoana::phonetics::InputMode::Tl, "tsiann") &&
           s.dictionary_version == 1;
  });
  ASSERT_TRUE(has_inventory.has_value());
  EXPECT_TRUE(*has_inventory);

  // Set b has no inventory; installing it replaces set a as a whole.
  *request.mutable_install() = install_request(set_dir("b"));
  const auto b = requests::handle(request);
  ASSERT_TRUE(b.has_value()) << b.error().describe();
  EXPECT_EQ(b->install_result().dictionary_record_count(), 1u);
  // A wrapped result equals false only when it holds a value and that value is false. The line
  // thus demands an installed set without an inventory; with nothing installed it would fail.
  EXPECT_EQ(
      handle::with_state([](const handle::EngineState& s) { return s.syllables.has_value(); }),
      false);
  // The braces make a list holding the id 1, not a list of one zero. Set a gives more rows for the
  // same reading, so a single row shows that none of its records are left.
  EXPECT_EQ(ids_of(*api::search_with_sources(reading_search("tsiann", 10, kAll))), Ids{1});
}

TEST(LexiconInstall, RefusalsKeepTheOldSetAnswering) {
  testing::install("a");
  const Ids set_a_rows = ids_of(*api::search_with_sources(reading_search("tsiann", 10, kThree)));
  // The rows must not be empty: if they were, comparing later searches with them would also pass
  // on an engine that finds nothing.
  ASSERT_EQ(set_a_rows.size(), 6u);

  const testing::TempDir broken;
  // Only these two files exist in the directory, so every other name used under it below stands
  // for a missing file. Each stream is a temporary that closes at the end of its statement, so the
  // bytes are on disk before an install reads them.
  std::ofstream(broken / "short.fst") << "0123456789";
  std::ofstream(broken / "bad.bin") << std::string("XXXX") + std::string(12, '\0');
  // Each request is a good one for set a with a single thing spoiled, so the error can only come
  // from that change. Version 99 would show up in the state if a refused install left anything
  // behind.
  const auto with = [&](auto change) {
    engine::InstallRequest r = install_request(set_dir("a"));
    r.set_dictionary_version(99);
    change(r);
    return r;
  };
  struct Case {
    const char* what;
    engine::InstallRequest request;
    LexiconError::Kind kind;
    engine::ErrorCode code;
  };
  // The kind depends on how the file fails: one that cannot be opened gives Mmap and an IO code,
  // one with bad content gives InvalidFormat and a parse code. The NUL case passes the length 4
  // explicitly, since a string built from the bare literal would end at the NUL and hold just
  // "/a".
  const Case cases[] = {
      {"association.bin missing",
       with([&](auto& r) { r.set_association_bin_path(broken / "association.bin"); }),
       LexiconError::Kind::Mmap, engine::ERROR_CODE_FAIL_IO},
      {"syllables.fst missing",
       with([&](auto& r) { r.set_syllable_inventory_path(broken / "syllables.fst"); }),
       LexiconError::Kind::Mmap, engine::ERROR_CODE_FAIL_IO},
      {"dictionary.fst too short", with([&](auto& r) { r.set_trie_path(broken / "short.fst"); }),
       LexiconError::Kind::InvalidFormat, engine::ERROR_CODE_FAIL_PARSE},
      {"dictionary.bin of the wrong magic",
       with([&](auto& r) { r.set_dictionary_bin_path(broken / "bad.bin"); }),
       LexiconError::Kind::InvalidFormat, engine::ERROR_CODE_FAIL_PARSE},
      {"a syllable inventory that is no key set",
       with([&](auto& r) { r.set_syllable_inventory_path(broken / "short.fst"); }),
       LexiconError::Kind::InvalidFormat, engine::ERROR_CODE_FAIL_PARSE},
      {"a relative path", with([](auto& r) { r.set_trie_path("dictionary.fst"); }),
       LexiconError::Kind::NotAbsolute, engine::ERROR_CODE_FAIL_PARSE},
      {"a NUL byte", with([](auto& r) { r.set_association_bin_path(std::string("/a\0b", 4)); }),
       LexiconError::Kind::PathNul, engine::ERROR_CODE_FAIL_PARSE},
  };
  // The cases share the one installed set and do not reinstall it, so each also shows that the
  // refusals before it did no harm.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = api::install(c.request);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), c.kind) << result.error().describe();
    EXPECT_EQ(requests::error_code(result.error()), c.code);
    EXPECT_EQ(ids_of(*api::search_with_sources(reading_search("tsiann", 10, kThree))), set_a_rows);
    EXPECT_EQ(handle::with_state([](const handle::EngineState& s) { return s.dictionary_version; }),
              1u);
  }
}

// A file cut short, or one changed after the build, is refused like any other bad file:
// installed, it would answer every search with nothing. Those that only their checksum tells
// from the file written are installed and withdrawn once the check after the install ends.
TEST(LexiconInstall, CutOrChangedFilesAreRefused) {
  testing::install("a");
  const Ids set_a_rows = ids_of(*api::search_with_sources(reading_search("tsiann", 10, kThree)));
  // As above, an empty baseline would make the later comparisons meaningless.
  ASSERT_EQ(set_a_rows.size(), 6u);
  const testing::TempDir damaged;
  // The error of the refusal, at install or in the warning of the withdrawal.
  const auto refusal = [&](const char* name, auto change) -> std::string {
    // The good file is read whole, changed in memory and written under the same name in another
    // directory, so the shared fixture stays intact for the other rounds and tests.
    std::ifstream in(set_dir("a") / name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    change(bytes);
    std::filesystem::create_directories(damaged / "set");
    std::ofstream(damaged / "set" / name, std::ios::binary | std::ios::trunc) << bytes;
    // Only the path of the damaged file is replaced; the other files are the good ones of set a.
    engine::InstallRequest r = install_request(set_dir("a"));
    r.set_dictionary_version(99);
    const std::string path = damaged / "set" / name;
    if (std::string_view(name) == "dictionary.fst") r.set_trie_path(path);
    if (std::string_view(name) == "dictionary.bin") r.set_dictionary_bin_path(path);
    if (std::string_view(name) == "association.bin") r.set_association_bin_path(path);
    if (std::string_view(name) == "syllables.fst") r.set_syllable_inventory_path(path);
    // The capture has to begin before the install, because a withdrawal is logged by the check
    // that follows it.
    const log::ScopedCapture log;
    const auto result = api::install(r);
    // Without this wait the log and the state could be read while the check still runs, and a set
    // about to be withdrawn would count as accepted.
    handle::STATE().wait_after_install();
    if (!result) {
      EXPECT_EQ(result.error().kind(), LexiconError::Kind::InvalidFormat)
          << result.error().describe();
      return result.error().describe();
    }
    // An install that succeeded must have been withdrawn exactly once, with its error in the
    // event. Anything else gives the text that the caller compares against, so the failure is
    // reported under the trace of that file and change.
    const auto withdrawn = log.events("lexicon.install_withdrawn");
    if (withdrawn.size() != 1 || withdrawn[0].field("error") == nullptr) return "not refused";
    return *withdrawn[0].field("error");
  };
  // This is a cut only for a file longer than n bytes: resize pads a shorter string with zero
  // bytes.
  const auto cut_to = [](std::size_t n) { return [n](std::string& b) { b.resize(n); }; };
  const auto halve = [](std::string& b) { b.resize(b.size() / 2); };
  const auto less_one = [](std::string& b) { b.pop_back(); };
  // One bit flips and the length stays the same, so no check of the size can notice it.
  const auto flip_middle = [](std::string& b) { b[b.size() / 2] ^= 0x20; };
  const std::vector<std::pair<const char*, std::function<void(std::string&)>>> changes = {
      {"cut to 100 bytes", cut_to(100)},
      {"cut in half", halve},
      {"one byte short", less_one},
      {"a byte changed", flip_middle}};
  // Two key sets with four changes and two record files with three make 14 rounds, each starting
  // from set a at version 1 as the round before left it.
  for (const char* name :
       {"dictionary.fst", "dictionary.bin", "association.bin", "syllables.fst"}) {
    const bool key_set = std::string_view(name).ends_with(".fst");
    for (const auto& [what, change] : changes) {
      // A changed byte in the record files reads as another record or entry.
      if (!key_set && std::string_view(what) == "a byte changed") continue;
      SCOPED_TRACE(std::string(name) + ", " + what);
      const std::string error = refusal(name, change);
      EXPECT_NE(error, "not refused");
      if (key_set) {
        EXPECT_NE(error.find("fst load `" + (damaged / "set" / name).string() + "`: "),
                  std::string::npos)
            << error;
      }
      // Only the key set files get here with this change, as the record files skipped it above.
      if (std::string_view(what) == "a byte changed") {
        EXPECT_NE(error.find("checksum mismatch"), std::string::npos) << error;
      }
      // Whether the file was refused at install or withdrawn later, set a must be answering again
      // with version 1 and not 99.
      EXPECT_EQ(ids_of(*api::search_with_sources(reading_search("tsiann", 10, kThree))),
                set_a_rows);
      EXPECT_EQ(
          handle::with_state([](const handle::EngineState& s) { return s.dictionary_version; }),
          1u);
    }
  }
}

// While a set's checks run, the last set that passed them is the one a failure puts back, also
// when further sets replace the unchecked one first.
TEST(LexiconInstall, AFailedCheckPutsBackTheLastCheckedSet) {
  // All these states are opened from the same good files and differ only in version, so the
  // version alone tells which one is installed. A failed open makes value() throw, which fails the
  // test.
  const auto opened = [](std::uint32_t version) {
    const auto dir = set_dir("a");
    return handle::EngineState{
        prefix_index::PrefixIndex::open(dir / "dictionary.fst").value(),
        dictionary_reader::DictionaryReader::open(dir / "dictionary.bin").value(),
        association_reader::AssociationReader::open(dir / "association.bin").value(), std::nullopt,
        version};
  };
  // An empty optional means that no set is installed, which the checks below tell apart from any
  // version number.
  const auto installed_in = [](handle::SharedState& in) -> std::optional<std::uint32_t> {
    const handle::SharedState::ReadAccess access(in);
    if (!access.state()) return std::nullopt;
    return access.state()->dictionary_version;
  };
  {
    // While none has passed its checks, a set replaced before its own ended is kept: put back
    // when the next one fails, and checked then.
    handle::SharedState fresh;
    // No set has passed yet, so replacing set 1 with set 2 releases nothing. Withdrawing set 2
    // hands it back as released and reinstalls set 1, which gets a new serial in recheck because
    // its own check never ended.
    const std::uint64_t first = fresh.replace(opened(1))->serial;
    const auto second = fresh.replace(opened(2));
    EXPECT_FALSE(second->released.has_value());
    const auto failed = fresh.withdraw(second->serial);
    ASSERT_TRUE(failed.released.has_value());
    EXPECT_EQ(failed.released->dictionary_version, 2u);
    EXPECT_EQ(installed_in(fresh), 1u);
    ASSERT_TRUE(failed.recheck.has_value());
    EXPECT_NE(*failed.recheck, first);  // answers read before must not pass for it
    // Set 1 is installed again, but under the new serial, so its old one no longer withdraws
    // anything.
    EXPECT_FALSE(fresh.withdraw(first).released.has_value());
    // Now nothing is kept behind set 1, so its withdrawal leaves no set to recheck and none
    // installed.
    const auto failed_again = fresh.withdraw(*failed.recheck);
    EXPECT_FALSE(failed_again.recheck.has_value());
    EXPECT_EQ(installed_in(fresh), std::nullopt);
  }
  handle::SharedState shared;
  const auto installed = [&] { return installed_in(shared); };
  const std::uint64_t first = shared.replace(opened(1))->serial;
  EXPECT_FALSE(shared.withdraw(first + 1).released.has_value());  // not the set installed
  EXPECT_EQ(installed(), 1u);
  // Confirming marks set 1 as passed. From here on it is the set that later replacements must keep
  // until another one passes.
  EXPECT_FALSE(shared.confirm(first).has_value());  // nothing was kept for it
  const std::uint64_t second = shared.replace(opened(2))->serial;
  const auto third = shared.replace(opened(3));
  // The unchecked second set is let go; the checked first one stays kept.
  ASSERT_TRUE(third->released.has_value());
  EXPECT_EQ(third->released->dictionary_version, 2u);
  // Serials of replaced sets are stale, so a check that ends late cannot remove the set now
  // installed.
  EXPECT_FALSE(shared.withdraw(second).released.has_value());
  EXPECT_EQ(installed(), 3u);
  const auto withdrawn = shared.withdraw(third->serial);
  EXPECT_EQ(withdrawn.released->dictionary_version, 3u);
  EXPECT_FALSE(withdrawn.recheck.has_value());  // the set put back had passed
  EXPECT_EQ(installed(), 1u);
  // A set confirmed lets the one kept for it go, and is the one a later failure puts back.
  const std::uint64_t fourth = shared.replace(opened(4))->serial;
  // Set 4 replaced set 1, which was kept while set 4 was unchecked. Confirming set 4 returns set
  // 1, and the failure of set 5 then brings back set 4, not set 1.
  EXPECT_EQ(shared.confirm(fourth)->dictionary_version, 1u);
  const std::uint64_t fifth = shared.replace(opened(5))->serial;
  (void)shared.withdraw(fifth);
  EXPECT_EQ(installed(), 4u);
}

// The first install of a process that fails its check leaves nothing installed, as a refusal
// at install would.
TEST(LexiconInstall, AWithdrawnFirstInstallLeavesNothingInstalled) {
  (void)handle::STATE().clear_for_tests();
  const testing::TempDir damaged;
  // set_dir only writes the files and gives their path. Set a is not installed here, so there is
  // nothing to fall back to.
  std::ifstream in(set_dir("a") / "dictionary.fst", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bytes[bytes.size() / 2] ^= 0x20;
  std::ofstream(damaged / "dictionary.fst", std::ios::binary | std::ios::trunc) << bytes;
  engine::InstallRequest r = install_request(set_dir("a"));
  r.set_trie_path(damaged / "dictionary.fst");
  // The install itself succeeds, since a flipped bit is found only by the check afterwards. The
  // set is gone once the wait below returns.
  ASSERT_TRUE(api::install(r).has_value());
  handle::STATE().wait_after_install();
  const auto searched = api::search_with_sources(reading_search("tsiann", 10, kThree));
  ASSERT_FALSE(searched.has_value());
  EXPECT_EQ(searched.error().kind(), LexiconError::Kind::NotInitialized);
}

TEST(LexiconSearch, ReadingsInOrderDedupedAndFiltered) {
  testing::install("a");
  const auto in_mode = [](std::string input, engine::LexiconInputMode mode) {
    auto r = reading_search(std::move(input), 10, kThree);
    r.set_input_mode(mode);
    return r;
  };
  struct Case {
    const char* what;
    engine::SearchWithSourcesRequest request;
    Ids ids;
  };
  // The cut comes before kautian rows move up, as limit 3 shows: the full list has 9 before 4, yet
  // the short one is 2, 1, 4. Record 4 was still ahead of 9 when the list was cut, and only then
  // did 1 move before it. Cutting the finished list would give 2, 1, 9.
  const Case cases[] = {
      // The exact readings before the longer ones (8, 3), each part by order key, then
      // frequency; equal in both (2, 4) keep lookup order; kautian rows first within each part,
      // so 4 of ihoana stays before the kautian 8. Record 1 is found by the exact and the
      // prefix lookup and comes once.
      {"exact first, by order key and frequency, kautian first",
       reading_search("tsiann", 10, kThree),
       {2, 1, 9, 4, 8, 3}},
      {"cut to the limit before kautian rows move up",
       reading_search("tsiann", 3, kThree),
       {2, 1, 4}},
      // Record 9 (kautian only, outside the enabled subcollections) is hidden; record 2 stays
      // through hoanatv and moves behind the kautian rows.
      {"subcollection filter", reading_search("tsiann", 10, kNoSubcollection), {1, 2, 8, 3}},
      {"every source, variant and khiin included",
       reading_search("tsiann", 10, kAll),
       {5, 2, 1, 9, 6, 4, 8, 3}},
      {"abbreviation namespace too", reading_search("ts", 10, kThree), {7, 2, 1, 9, 8, 3, 4}},
      {"empty input: the bare namespaces, cut to the limit", reading_search("", 2, kAll), {7, 5}},
      {"limit 0", reading_search("tsiann", 0, kAll), {}},
      {"input mode 7 reads as Tâi-lô",
       in_mode("tsiann", static_cast<engine::LexiconInputMode>(7)),
       {2, 1, 9, 4, 8, 3}},
      {"Pe̍h-ōe-jī", in_mode("tsiann", engine::LEXICON_INPUT_MODE_POJ), {4}},
      {"phonetic symbols", in_mode("ㄐㄧㆩ", engine::LEXICON_INPUT_MODE_TPS), {4}},
      {"no record", reading_search("khi", 10, kAll), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto rows = api::search_with_sources(c.request);
    ASSERT_TRUE(rows.has_value()) << rows.error().describe();
    EXPECT_EQ(ids_of(*rows), c.ids);
  }

  const auto rows = [](std::uint32_t bitmask) {
    return *api::search_with_sources(reading_search("tsiann", 10, bitmask));
  };
  EXPECT_EQ(codes_of(rows(kThree)[0]),
            (Codes{engine::DICT_SOURCE_KAUTIAN, engine::DICT_SOURCE_HOANATV}));
  // Row 1 is record 2 here, which was row 0 under kThree with two codes. The filter that takes
  // away its claim as a kautian row also drops that code, so a word lists only the sources it is
  // shown for.
  EXPECT_EQ(codes_of(rows(kNoSubcollection)[1]), Codes{engine::DICT_SOURCE_HOANATV});
  // By the ids expected above for this mask, rows 0, 4 and 6 are records 5, 6 and 8. Record 5
  // carries the kautian code but is absent under kThree, although that mask has the kautian bit.
  const auto all = rows(kAll);
  EXPECT_EQ(codes_of(all[0]), Codes{engine::DICT_SOURCE_KAUTIAN});  // the variant bit has no code
  EXPECT_EQ(all[0].hanji(), "贈");
  EXPECT_EQ(all[4].id(), 6);
  EXPECT_FALSE(all[4].has_hanji());
  EXPECT_EQ(codes_of(all[4]), Codes{engine::DICT_SOURCE_KHIIN});
  EXPECT_EQ(all[6].roman(), "tsiann-á");
}

TEST(LexiconSearch, ByHanji) {
  testing::install("a");
  const auto search = [](std::string query, std::uint32_t limit, std::uint32_t bitmask) {
    engine::SearchByHanjiRequest r;
    r.set_query(std::move(query));
    r.set_limit(limit);
    r.set_enabled_sources_bitmask(bitmask);
    r.set_input_mode(engine::LEXICON_INPUT_MODE_TPS);  // not used
    const auto rows = api::search_by_hanji(r);
    // A failed search is reported here, and value_or then gives an empty list, so the helper never
    // reads a value that is not there.
    EXPECT_TRUE(rows.has_value());
    return ids_of(rows.value_or(std::vector<engine::HoanaWord>{}));
  };
  EXPECT_EQ(search("正", 10, kThree), (Ids{1, 3}));
  EXPECT_EQ(search("晶", 10, kThree), (Ids{2, 8}));
  // Bit 0x2 is hoanatv alone, which leaves out record 1.
  EXPECT_EQ(search("正", 10, 0x2), Ids{3});
  // 正 itself before 正正, whose order key is smaller: a longer word never cuts the exact one.
  EXPECT_EQ(search("正", 1, kThree), Ids{1});
  EXPECT_EQ(search("正", 0, kThree), Ids{});
  // An empty query finds nothing, unlike an empty reading, which lists rows from the bare
  // namespaces.
  EXPECT_EQ(search("", 10, kThree), Ids{});
}

TEST(LexiconAssociations, FullKeyThenLastCharacter) {
  testing::install("a");
  struct Case {
    const char* what;
    std::string word, reading;
    std::uint32_t limit, bitmask;
    std::vector<std::string> words;
  };
  // The word and reading together are looked up first, and the last character alone only when that
  // gives nothing. With bit 0x1 the full key yields just 飯, and 物 is not added although the limit
  // leaves room. With 0x100 both lookups come up empty.
  const Case cases[] = {
      {"full key, file order", "食", "tsia̍h", 10, kAll, {"飯", "茶", "水"}},
      {"limit", "食", "tsia̍h", 1, kAll, {"飯"}},
      {"one source", "食", "tsia̍h", 10, 0x1, {"飯"}},
      {"two sources", "食", "tsia̍h", 10, 0x6, {"茶", "水"}},
      {"empty reading: the character", "食", "", 10, kAll, {"物"}},
      {"unknown reading: the last character", "食", "tsiah8", 10, kAll, {"物"}},
      {"last character of a longer word", "好食", "hó-tsia̍h", 10, kAll, {"物"}},
      {"filtered everywhere", "食", "tsia̍h", 10, 0x100, {}},
      {"full key filtered out: the character's", "食", "tsia̍h", 10, 0x8 | 0x1, {"飯"}},
      {"empty word", "", "tsia̍h", 10, kAll, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto hits = api::lookup_associations(c.word, c.reading, c.limit, c.bitmask);
    ASSERT_TRUE(hits.has_value());
    std::vector<std::string> words;
    for (const auto& h : *hits) {
      // The hit names the word that was asked for, even when it was found under the last
      // character: for 好食 it says 好食, not 食.
      EXPECT_EQ(h.word, c.word);
      words.push_back(h.associated_word);
    }
    EXPECT_EQ(words, c.words);
  }
  // at(0) throws on an empty list, and the hit is copied because the result it comes from ends
  // with this statement.
  const auto hit = api::lookup_associations("食", "tsia̍h", 1, kAll)->at(0);
  EXPECT_EQ(hit, (search::AssociationHit{"食", "飯", "pn̄g", 10}));
}

// The switches are set by field name through the schema's descriptors.
void switch_on(engine::DictionarySourceToggles& t, const char* name) {
  // The switch is set on a dynamic copy, and nothing reaches t until from_dynamic writes it back
  // at the end.
  auto fields = protos::to_dynamic(t);
  const auto* descriptor = fields->GetDescriptor();
  if (const auto* field = descriptor->FindFieldByName(name)) {
    fields->GetReflection()->SetBool(fields.get(), field, true);
  } else {
    const auto* subcollections = descriptor->FindFieldByName("kautian_subcollections");
    // Getting the mutable message also makes it present in the toggles, so turning on one
    // subcollection turns on the filtering too.
    auto* sub_fields = fields->GetReflection()->MutableMessage(fields.get(), subcollections);
    const auto* sub = sub_fields->GetDescriptor()->FindFieldByName(name);
    // A misspelt name fails the test here; otherwise the switch would silently stay off and the
    // bitmask would be blamed.
    EXPECT_NE(sub, nullptr) << name;
    if (sub) sub_fields->GetReflection()->SetBool(sub_fields, sub, true);
  }
  EXPECT_TRUE(protos::from_dynamic(*fields, &t));
}

engine::DictionarySourceToggles toggles_of(std::initializer_list<const char*> names) {
  engine::DictionarySourceToggles t;
  for (const std::string name : names) {
    // This name is no switch. It makes the subcollection message present with nothing on in it,
    // which the bitmask treats differently from an absent message.
    if (name == "subcollections") {
      t.mutable_kautian_subcollections();
    } else {
      switch_on(t, name.c_str());
    }
  }
  return t;
}

// A namespace-scope initializer_list keeps its backing array for the whole run, so it can be
// reused by several tests. The order matches bits 0 to 8.
const std::initializer_list<const char*> kNine = {
    "kautian", "hoanatv", "ihoana", "sitbut", "taihoa", "taijit", "kungge", "stti", "khpoo"};

TEST(DictionaryFilters, RecordSourceBitmask) {
  struct Case {
    const char* what;
    engine::DictionarySourceToggles toggles;
    std::uint32_t bitmask;
  };
  // The mere presence of subcollections adds 0x6000, bits 13 and 14, and each switch in them has
  // its own bit from 15 to 26. Without kautian they all drop out, leaving 0x2 for hoanatv. With
  // everything on, 13 sources, those two bits and 12 subcollections fill bits 0 to 26, which is
  // 0x07FFFFFF.
  const Case cases[] = {
      {"nothing on", toggles_of({}), 0},
      {"kautian", toggles_of({"kautian"}), 0x1},
      {"kautian with subcollections present", toggles_of({"kautian", "subcollections"}), 0x6001},
      {"two subcollections", toggles_of({"kautian", "accent_lukang", "alt_reading"}),
       0x6001 | (1u << 15) | (1u << 26)},
      {"subcollections without kautian", toggles_of({"hoanatv", "accent_lukang"}), 0x2},
      {"variant, khiin, dev, lkk", toggles_of({"variant", "khiin", "dev", "lkk"}),
       0x1000 | 0x200 | 0x400 | 0x800},
      {"everything",
       toggles_of({"kautian",
                   "hoanatv",
                   "ihoana",
                   "sitbut",
                   "taihoa",
                   "taijit",
                   "kungge",
                   "stti",
                   "khpoo",
                   "variant",
                   "khiin",
                   "lkk",
                   "dev",
                   "accent_lukang",
                   "accent_sansia",
                   "accent_taipak",
                   "accent_gilan",
                   "accent_tainan",
                   "accent_kaohsiung",
                   "accent_kinmen",
                   "accent_makung",
                   "accent_sintik",
                   "accent_taichung",
                   "name_appendix",
                   "alt_reading"}),
       0x07FFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(dictionary_filters::dictionary_filter_bitmask(c.toggles), c.bitmask);
  }
}

TEST(DictionaryFilters, AssociationBitmask) {
  engine::DictionarySourceToggles nine = toggles_of(kNine);
  // With all nine sources on, the mask is all ones and not 0x1FF, so no association is filtered
  // out.
  EXPECT_EQ(dictionary_filters::association_bitmask(nine), 0xFFFFFFFFu);
  nine.set_khiin(true);
  nine.set_variant(true);
  EXPECT_EQ(dictionary_filters::association_bitmask(nine), 0xFFFFFFFFu);
  nine.set_taijit(false);
  // Once one of the nine is off, only the bits of the others are left: taijit is 0x20, so 0x1FF
  // becomes 0x1DF. Khiin and variant are still on but add no bits.
  EXPECT_EQ(dictionary_filters::association_bitmask(nine), 0x1FFu & ~0x20u);
  EXPECT_EQ(dictionary_filters::association_bitmask(toggles_of({"khiin", "lkk", "dev"})), 0u);
  EXPECT_EQ(dictionary_filters::association_bitmask(toggles_of({})), 0u);
}

TEST(DictionaryFilters, CodesOfTheEnabledSources) {
  const auto none = api::dictionary_filters(nullptr);
  // Null toggles mean that no source is on, yet the custom code is still listed: it depends on no
  // switch.
  EXPECT_EQ(none.bitmask, 0u);
  EXPECT_EQ(none.codes, Codes{engine::DICT_SOURCE_CUSTOM});

  engine::DictionarySourceToggles all = toggles_of(kNine);
  for (const auto* s : {"khiin", "lkk", "dev", "variant"}) {
    switch_on(all, s);
  }
  engine::LexiconRequest request;
  *request.mutable_dictionary_filters()->mutable_toggles() = all;
  const auto answer = requests::handle(request);
  ASSERT_TRUE(answer.has_value());
  const auto& result = answer->dictionary_filters_result();
  // Thirteen sources fill bits 0 to 12. The subcollection message is absent, so nothing is set
  // from bit 13 up.
  EXPECT_EQ(result.dictionary_filter_bitmask(), 0x1FFFu);
  std::vector<int> codes(result.enabled_source_codes().begin(),
                         result.enabled_source_codes().end());
  // The codes do not come in numeric order: 12 and 13 stand before 1 to 11, and the comparison
  // holds them to that.
  EXPECT_EQ(codes, (std::vector<int>{12, 13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

  const auto two = toggles_of({"ihoana", "lkk"});
  EXPECT_EQ(
      api::dictionary_filters(&two).codes,
      (Codes{engine::DICT_SOURCE_CUSTOM, engine::DICT_SOURCE_IHOANA, engine::DICT_SOURCE_LKK}));
}

TEST(LexiconRequests, MethodsAndErrorCodes) {
  engine::LexiconRequest empty;
  // A request with no method chosen is an error of its own and not an empty answer.
  const auto refused = requests::handle(empty);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind(), LexiconError::Kind::Internal);

  struct Case {
    LexiconError error;
    engine::ErrorCode code;
  };
  // Only a mapping failure counts as IO. Bad paths and bad content share the parse code, so a
  // caller that must tell them apart needs the kind.
  const Case cases[] = {
      {LexiconError::path_nul("a"), engine::ERROR_CODE_FAIL_PARSE},
      {LexiconError::not_absolute("a"), engine::ERROR_CODE_FAIL_PARSE},
      {LexiconError::mmap(mmap_host::MmapError(mmap_host::MmapError::Kind::Open, "/a", 2), "/a"),
       engine::ERROR_CODE_FAIL_IO},
      {LexiconError::not_initialized(), engine::ERROR_CODE_FAIL_INVARIANT},
      {LexiconError::invalid_format("x"), engine::ERROR_CODE_FAIL_PARSE},
      {LexiconError::internal("x"), engine::ERROR_CODE_FAIL_INTERNAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error.describe());
    EXPECT_EQ(requests::error_code(c.error), c.code);
  }
}

}  // namespace
}  // namespace hoana::lexicon
