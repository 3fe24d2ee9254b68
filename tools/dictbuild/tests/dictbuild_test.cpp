// The build's own decisions on small inputs: merging, order keys, the dev supplement, faces,
// syllables, associations, and the program's output and errors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <vector>

#include "engine/lexicon/dictionary_reader.h"
#include "engine/lexicon/key_set.h"
#include "engine/lexicon/tests/key_set_nodes.h"
#include "engine/lexicon/tests/test_files.h"
#include "engine/phonetics/syllable.h"
#include "engine/phonetics/tables.h"
#include "tools/dictbuild/associations.h"
#include "tools/dictbuild/command_line.h"
#include "tools/dictbuild/dictionary_set.h"
#include "tools/dictbuild/faces.h"
#include "tools/dictbuild/records.h"
#include "tools/dictbuild/tests/fixture_util.h"
#include "tools/dictbuild/walk_model.h"

namespace hoana::dictbuild {
namespace {

using lexicon::testing::nodes_below;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

namespace fs = std::filesystem;

SourceEntry entry(std::string hanji, std::string reading, SourceCode source,
                  std::uint16_t subcollections = 0, EntryType type = EntryType::Word,
                  SourceFile file = SourceFile::MoeEntries) {
  SourceEntry e;
  e.hanji = std::move(hanji);
  e.reading = std::move(reading);
  e.source = source;
  e.subcollections = subcollections;
  e.type = type;
  e.file = file;
  return e;
}

Corpus corpus_of(std::string_view hanji, std::string_view tailo) {
  LoadLog log;
  auto corpus = Corpus::parse({hanji, "hanji.txt"}, {tailo, "tailo.txt"}, log);
  EXPECT_TRUE(corpus) << corpus.error().describe();
  return corpus ? std::move(*corpus) : Corpus{};
}

TEST(Records, MergeSameHanTextAndReadingAcrossSources) {
  const std::vector<SourceEntry> entries = {
      entry("食飯", "tsia̍h-pn̄g", SourceCode::ihoana),
      entry("食飯", "tsia̍h pn̄g", SourceCode::kautian, subcollection::kMain),
      entry("食飯", "tsia̍h-pn̄g", SourceCode::kautian, subcollection::kAltReading, EntryType::Word,
            SourceFile::MoeAlternativeReadings),
      entry("食飯", "Tsia̍h-pn̄g", SourceCode::sitbut),   // capitals make another spelling
      entry("食飯", "tsia̍h--pn̄g", SourceCode::sitbut),  // and the neutral tone another reading
      entry("蔣", "Tsiúnn", SourceCode::kautian, subcollection::kNameAppendix, EntryType::Surname),
      entry("蔣", "Tsiúnn", SourceCode::kautian, subcollection::kAccentTainan,
            EntryType::AccentReading, SourceFile::MoeAccentReadings),
  };
  const std::vector<BuildRecord> records = merge_entries(entries);
  ASSERT_EQ(records.size(), 4u);

  // The first entry's texts, every source and subcollection, the type of the smallest penalty.
  EXPECT_EQ(records[0].roman, "tsia̍h-pn̄g");
  EXPECT_EQ(records[0].source_mask, 0x1 | 0x4);
  EXPECT_EQ(records[0].subcollection_mask, subcollection::kMain | subcollection::kAltReading);
  EXPECT_EQ(records[0].penalty, 0);
  EXPECT_EQ(records[1].roman, "Tsia̍h-pn̄g");
  EXPECT_EQ(records[2].roman, "tsia̍h--pn̄g");
  EXPECT_EQ(records[3].subcollection_mask,
            subcollection::kNameAppendix | subcollection::kAccentTainan);
  EXPECT_EQ(records[3].type, EntryType::Surname);
}

TEST(Records, OrderKeyIsTheCostOfTheWordInMilliNats) {
  struct Case {
    std::uint64_t n, d;
    std::uint32_t milli;
  };
  const Case cases[] = {
      {1, 1, 0},       {2, 1, 693},        {3, 1, 1099},       {10, 1, 2303},
      {1000, 1, 6908}, {350000, 1, 12766}, {350000, 97, 8191}, {5, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + "/" + std::to_string(c.d));
    EXPECT_EQ(milli_nats(c.n, c.d), c.milli);
  }

  // Commoner words come first, a penalty puts a word behind; the key never reaches 0xFFFF.
  EXPECT_LT(order_key(9600, 0, 270000, 80000), order_key(9550, 0, 270000, 80000));
  EXPECT_EQ(order_key(0, 700, 270000, 80000), order_key(0, 0, 270000, 80000) + 700);
  EXPECT_LT(order_key(10000, 1200, 270000, 80000), order_key(1000, 0, 270000, 80000));
  EXPECT_EQ(order_key(0, 0xFFFF, 270000, 80000), 0xFFFE);
  // An unseen word costs what half an occurrence among all tokens and records does.
  EXPECT_EQ(order_key(0, 0, 270000, 80000), milli_nats(27000000 + 50 * 80000, 50));

  // Ordinary words, then secondary entries, then other readings of an entry.
  EXPECT_LT(entry_penalty(entry("x", "a", SourceCode::kautian)),
            entry_penalty(entry("x", "a", SourceCode::ihoana)));
  EXPECT_LT(entry_penalty(entry("x", "a", SourceCode::ihoana)),
            entry_penalty(entry("x", "a", SourceCode::kautian, 0, EntryType::PlaceName)));
  EXPECT_LT(entry_penalty(entry("x", "a", SourceCode::kautian, 0, EntryType::Proverb)),
            entry_penalty(entry("x", "a", SourceCode::kautian, 0, EntryType::AccentReading)));
  EXPECT_EQ(entry_penalty(entry("x", "a", SourceCode::kautian, 0, EntryType::Word,
                                SourceFile::MoeAlternativeReadings)),
            entry_penalty(entry("x", "a", SourceCode::kautian)) + 2000);
}

TEST(Records, DevSupplementAndFrequencies) {
  const Corpus corpus = corpus_of("大勝 美國\n美國 大勝\n大勝 美國 頭一位\n大勝 美國 美國\n",
                                  "tua7-sing3 bi2-kok4\nbi2-kok4 tua7-sing3\n"
                                  "tua7-sing3 bi2-kok4 thau5-tsit8-ui7\n"
                                  "tua7-sing3 bi2-kok4 bi2-kok4\n");
  const std::vector<SourceEntry> entries = {
      entry("美國", "Bí-kok", SourceCode::kautian, subcollection::kMain)};

  // 大勝 and 頭一位 are no dictionary's, 美國 is in one; the commonest first.
  std::vector<BuildRecord> dev = dev_records(corpus, entries);
  ASSERT_EQ(dev.size(), 2u);
  EXPECT_EQ(dev[0].hanji, "大勝");
  EXPECT_EQ(dev[0].roman, "tuā-sìng");
  EXPECT_EQ(dev[0].source_mask, static_cast<std::uint16_t>(SourceCode::dev));
  EXPECT_EQ(dev[1].hanji, "頭一位");
  EXPECT_TRUE(dev_records(corpus, entries, 2).size() == 1);

  std::vector<BuildRecord> records = merge_entries(entries);
  add_dev_records(records, std::move(dev));
  assign_ranks(records, corpus, FrequencyIndex(corpus));
  EXPECT_EQ(records[0].frequency, 5u);  // Bí-kok meets bi2-kok4
  EXPECT_EQ(records[1].frequency, 4u);
  EXPECT_EQ(records[2].frequency, 1u);
  EXPECT_EQ(records[0].syllable_count, 2);
  EXPECT_LT(records[0].order_key, records[1].order_key);
  EXPECT_LT(records[1].order_key, records[2].order_key);
}

TEST(Records, AWordThatBeginsLongerWordsCountsAQuarterOfThem) {
  // 好 alone once, at the start of 好佳哉 four times, and inside 較好 (not at its start).
  const Corpus corpus = corpus_of("好 好佳哉 好佳哉 好佳哉 好佳哉 較好 查某囝 查某\n",
                                  "ho2 ho2-ka1-tsai3 ho2-ka1-tsai3 ho2-ka1-tsai3 ho2-ka1-tsai3 "
                                  "khah4-ho2 tsa1-boo2-kiann2 tsa1-boo2\n");
  const std::vector<SourceEntry> entries = {
      entry("好", "hó", SourceCode::kautian, subcollection::kMain),
      entry("好佳哉", "hó-ka-tsài", SourceCode::kautian, subcollection::kMain),
      entry("查某", "tsa-bóo", SourceCode::kautian, subcollection::kMain),
      entry("好", "hòo", SourceCode::kautian, subcollection::kMain),  // another reading
  };
  std::vector<BuildRecord> records = merge_entries(entries);
  const FrequencyIndex index(corpus);
  EXPECT_EQ(inside_counts(corpus, [](const std::string&) { return true; }),
            (std::unordered_map<std::string, std::uint32_t>{{"好\x01ho2", 4},
                                                            {"好佳\x01ho2ka1", 4},
                                                            {"較\x01khah4", 1},
                                                            {"查某\x01tsa1boo2", 1},
                                                            {"查\x01tsa1", 2}}));
  assign_ranks(records, corpus, index);
  EXPECT_EQ(records[0].frequency, 2u);  // 1 + 4 / 4
  EXPECT_EQ(records[1].frequency, 4u);
  EXPECT_EQ(records[2].frequency, 1u);  // 1 + 1 / 4, rounded
  EXPECT_EQ(records[3].frequency, 0u);
  EXPECT_EQ(estimated_count(1, 4), 200u);
  // One token of 好 and a quarter of four weigh 2 against 好佳哉's 4.
  EXPECT_NEAR(records[0].order_key - records[1].order_key,
              milli_nats(estimated_count(4, 0) + 50, estimated_count(1, 4) + 50), 1);
}

TEST(Records, AnAlternativeReadingInUseLosesItsPenalty) {
  std::string hanji, tailo;
  for (int i = 0; i < 20; ++i) hanji += "除了 ", tailo += "ti5-liau2 ";
  for (int i = 0; i < 5; ++i) hanji += "治療 ", tailo += "ti7-liau5 ";
  hanji += "除了\n", tailo += "tu5-liau2\n";
  const Corpus corpus = corpus_of(hanji, tailo);
  const auto alternative = [](std::string text, std::string reading) {
    return entry(std::move(text), std::move(reading), SourceCode::kautian,
                 subcollection::kAltReading, EntryType::Word, SourceFile::MoeAlternativeReadings);
  };
  const std::vector<SourceEntry> entries = {
      entry("除了", "tû-liáu", SourceCode::kautian, subcollection::kMain),
      alternative("除了", "tî-liáu"),
      entry("治療", "tī-liâu", SourceCode::kautian, subcollection::kMain),
      entry("甲", "kah", SourceCode::kautian, subcollection::kMain),
      alternative("甲", "kap"),
      // Given by the entry itself too: no penalty to wear.
      entry("食飯", "tsia̍h-pn̄g", SourceCode::kautian, subcollection::kMain),
      alternative("食飯", "tsia̍h-pn̄g"),
  };
  std::vector<BuildRecord> records = merge_entries(entries);
  ASSERT_EQ(records.size(), 6u);
  assign_ranks(records, corpus, FrequencyIndex(corpus));
  // Twenty occurrences put the alternative reading ahead of the entry's own reading, seen once,
  // and of the commoner word of its toneless reading, seen five times.
  EXPECT_LT(records[1].order_key, records[0].order_key);
  EXPECT_LT(records[1].order_key, records[2].order_key);
  // Unseen, it keeps the whole penalty.
  EXPECT_EQ(records[4].order_key, records[3].order_key + 2000);
  EXPECT_EQ(records[5].order_key, records[3].order_key);
}

TEST(Records, DevSupplementHoldsWhatTheDefaultSwitchesHide) {
  const Corpus corpus = corpus_of("臺灣 路裡 美國\n臺灣 路裡 美國\n臺灣 路裡 美國\n",
                                  "tai5-uan5 loo7-0li2 bi2-kok4\ntai5-uan5 loo7-0li2 bi2-kok4\n"
                                  "tai5-uan5 loo7-0li2 bi2-kok4\n");
  // iTaigi is off by default, and so is a kautian word in no subcollection.
  const std::vector<SourceEntry> entries = {
      entry("臺灣", "Tâi-uân", SourceCode::ihoana),
      entry("美國", "Bí-kok", SourceCode::kautian, subcollection::kAltReading),
  };
  std::vector<BuildRecord> records = merge_entries(entries);
  std::vector<BuildRecord> dev = dev_records(corpus, entries);
  ASSERT_EQ(dev.size(), 2u);
  EXPECT_EQ(dev[0].roman, "tâi-uân");
  // The corpus's neutral tone is written the dictionaries' way.
  EXPECT_EQ(dev[1].roman, "lōo--lí");
  add_dev_records(records, std::move(dev));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].roman, "Tâi-uân");  // the iTaigi record, now the supplement's too
  EXPECT_EQ(records[0].source_mask, 0x4 | 0x400);
  EXPECT_EQ(records[1].source_mask, 0x1);
  EXPECT_EQ(records[2].hanji, "路裡");
  EXPECT_EQ(records[2].roman, "lōo--lí");
  EXPECT_EQ(records[2].source_mask, 0x400);
}

TEST(Phrases, WordsInARowNotAcrossPunctuation) {
  // 食 飯 three times in a row, once more across a "，"; 食 飯 矣 once; x1 is no Han word, and a
  // capital makes no well-formed corpus reading.
  const Corpus corpus = corpus_of("食 飯 矣\n食 飯 ， 食 飯\n食 ， 飯\nx1 美國\n美國 美國\n",
                                  "tsiah8 png7 0ah4\n"
                                  "tsiah8 png7 ， tsiah8 png7\n"
                                  "tsiah8 ， png7\nx1 bi2-kok4\nBi2-kok4 bi2-kok4\n");
  ASSERT_EQ(corpus.triples().size(), 1u);
  EXPECT_EQ(corpus.triples()[0].count, 1u);

  const std::vector<PhraseCandidate> all = phrase_candidates(corpus, 1);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].hanji, "食飯");
  EXPECT_EQ(all[0].canonical, "tsiah8png7");
  EXPECT_EQ(all[0].reading, "tsiah8-png7");
  EXPECT_EQ(all[0].count, 3u);
  EXPECT_EQ(all[0].words, 2u);
  EXPECT_EQ(all[1].hanji, "食飯矣");  // equal counts in Han text order
  EXPECT_EQ(all[1].words, 3u);
  EXPECT_EQ(all[1].canonical, "tsiah8png70ah4");
  EXPECT_EQ(all[2].hanji, "飯矣");
  EXPECT_EQ(phrase_candidates(corpus, 2).size(), 1u);
}

TEST(Records, PhrasesSeenOftenEnoughBecomeRecordsOrCountForOne) {
  const Corpus corpus =
      corpus_of("食 飯\n食 飯\n食 飯 矣\n食 飯 矣\n好 天\n好 天\n一 擺\n一 擺\n這 擺\n",
                "tsiah8 png7\ntsiah8 png7\ntsiah8 png7 0ah4\ntsiah8 png7 0ah4\nho2 thinn1\n"
                "ho2 thinn1\ntsit8 pai2\ntsit8 pai2\ntsit4 pai2\n");  // 這擺 once
  // 好天 is iTaigi's, off by default; 食飯 the MOE's.
  const std::vector<SourceEntry> entries = {
      entry("食飯", "tsia̍h-pn̄g", SourceCode::kautian, subcollection::kMain),
      entry("好天", "hó-thinn", SourceCode::ihoana),
  };
  std::vector<BuildRecord> records = merge_entries(entries);
  const std::vector<PhraseCandidate> phrases = phrase_candidates(corpus, 1);
  add_phrase_records(records, phrases, 2);
  std::vector<std::string> texts;
  for (const BuildRecord& r : records) texts.push_back(r.hanji);
  EXPECT_THAT(texts, ElementsAre("食飯", "好天", "一擺", "食飯矣", "飯矣"));
  // Two words of 20 syllables each read longer than a record holds.
  std::string long_hanji, long_tailo;
  for (int i = 0; i < 20; ++i) long_hanji += "一";
  for (int i = 0; i < 20; ++i) long_tailo += i == 0 ? "tsit8" : "-tsit8";
  const std::string line = long_hanji + " " + long_hanji + "\n";
  const std::string readings = long_tailo + " " + long_tailo + "\n";
  const Corpus long_words = corpus_of(line + line, readings + readings);
  std::vector<BuildRecord> none;
  add_phrase_records(none, phrase_candidates(long_words, 2), 2);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(records[0].source_mask, 0x1 | 0x400);
  EXPECT_EQ(records[1].source_mask, 0x4 | 0x400);  // now a new user finds it
  EXPECT_EQ(records[3].roman, "tsia̍h-pn̄g--ah");
  EXPECT_EQ(records[3].type, EntryType::CorpusPhrase);
  EXPECT_EQ(records[3].source_mask, 0x400);
  // A phrase is no word to abbreviate or to find by its Han text.
  const auto not_readings = [&](bool readings_only) {
    return std::ranges::count_if(
        faces::record_key_texts(records[3].hanji, records[3].roman, readings_only),
        [](const std::string& key) {
          return key.find("-abbrev:") != std::string::npos || key.starts_with("hanzi:");
        });
  };
  EXPECT_EQ(not_readings(true), 0);
  EXPECT_EQ(not_readings(false), 4);

  // The dictionary's word gets the counts of the corpus writing it as two words.
  FrequencyIndex index(corpus);
  for (const PhraseCandidate& p : phrases) index.add_canonical(p.hanji, p.canonical, p.count);
  assign_ranks(records, corpus, index);
  EXPECT_EQ(records[0].frequency, 4u);
  EXPECT_EQ(records[3].frequency, 2u);
  EXPECT_EQ(records[3].syllable_count, 3);
  EXPECT_EQ(index.token_count(), 20u);
}

TEST(Records, PhrasesSeenSeldomOnlyWhereTheWalkMissesThem) {
  EXPECT_THAT(canonical_syllables("tsit4e5"), ElementsAre("tsit4", "e5"));
  EXPECT_THAT(canonical_syllables("loo70li2"), ElementsAre("loo7", "0li2"));
  EXPECT_TRUE(canonical_syllables("tsit").empty());

  const Corpus corpus = corpus_of("一 个\n這 个\n一 擺\n一 擺\n有 一 个\n",
                                  "tsit8 e5\ntsit4 e5\ntsit8 pai2\ntsit8 pai2\nu7 tsit8 e5\n");
  const std::vector<SourceEntry> entries = {
      entry("一", "tsi̍t", SourceCode::kautian, subcollection::kMain),
      entry("這", "tsit", SourceCode::kautian, subcollection::kMain),
      entry("个", "ê", SourceCode::kautian, subcollection::kMain),
      entry("擺", "pái", SourceCode::kautian, subcollection::kMain),
      entry("有", "ū", SourceCode::kautian, subcollection::kMain),
  };
  const auto records_keyed = [&] {
    std::vector<BuildRecord> records = merge_entries(entries);
    for (BuildRecord& r : records) r.order_key = r.hanji == "一" ? 3500 : 3000;
    return records;
  };
  const std::vector<PhraseCandidate> phrases = phrase_candidates(corpus, 1);
  // Toneless, 這 reads tsit: 一个, 一擺 and 有一 need their own edges, 這个 does not, and
  // 有一个 reads right once the pairs are in.
  std::vector<BuildRecord> records = records_keyed();
  EXPECT_EQ(add_phrases_the_walk_misses(records, phrases, 3, 10), 3u);
  std::vector<std::string> texts;
  for (const BuildRecord& r : records) texts.push_back(r.hanji);
  EXPECT_THAT(texts, ElementsAre("一", "這", "个", "擺", "有", "一个", "一擺", "有一"));
  EXPECT_EQ(records[5].roman, "tsi̍t-ê");
  EXPECT_EQ(records[5].type, EntryType::CorpusPhrase);
  // Those seen `below` times or more are left to add_phrase_records.
  std::vector<BuildRecord> seldom = records_keyed();
  EXPECT_EQ(add_phrases_the_walk_misses(seldom, phrases, 2, 10), 1u);
  EXPECT_EQ(seldom.back().hanji, "有一");
  // An edge dearer than the words the walk reads mends nothing.
  std::vector<BuildRecord> dear = records_keyed();
  EXPECT_EQ(add_phrases_the_walk_misses(dear, phrases, 3, 1'000'000'000), 0u);
  // A phrase whose words the set lacks has no reading but its own.
  std::vector<BuildRecord> bare;
  EXPECT_EQ(add_phrases_the_walk_misses(bare, phrases, 3, 10), 5u);
}

TEST(Faces, EveryNamespaceOfARecord) {
  struct Case {
    const char* hanji;
    const char* roman;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"食",
       "tsia̍h",
       {"hanzi:食", "poj:chiah", "poj:chiah8", "tl:tsiah", "tl:tsiah8", "tps:ㄐㄧㄚㆷ",
        "tps:ㄐㄧㄚㆷ̇"}},
      // Unmarked syllables get their tone 1 or 4 in the numbered face; abbreviations from two
      // syllables on; no hanzi: key without Han text.
      {"",
       "tsa-bóo",
       {"poj-abbrev:chb", "poj:cha1boo2", "poj:chaboo", "tl-abbrev:tsb", "tl:tsa1boo2", "tl:tsaboo",
        "tps-abbrev:ㄗㆠ", "tps:ㄗㄚㆠㆦ", "tps:ㄗㄚㆠㆦˋ"}},
      // Typed "hoonn" meets "honn".
      {"好",
       "honn",
       {"hanzi:好", "poj:honn", "poj:honn1", "poj:hoonn", "poj:hoonn1", "tl:honn", "tl:honn1",
        "tl:hoonn", "tl:hoonn1", "tps:ㄏㆧ"}},
      // ㄜ is also found as ㄛ.
      {"蚵",
       "ôr",
       {"hanzi:蚵", "poj:or", "poj:or5", "tl:or", "tl:or5", "tps:ㄛ", "tps:ㄛˊ", "tps:ㄜ",
        "tps:ㄜˊ"}},
      {"人",
       "Lâng",
       {"hanzi:人", "poj:lang", "poj:lang5", "tl:lang", "tl:lang5", "tps:ㄌㄤ", "tps:ㄌㄤˊ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roman);
    EXPECT_EQ(faces::record_key_texts(c.hanji, c.roman), c.keys);
  }
  // A reading the symbols cannot write gets no tps: face.
  for (const std::string& key : faces::record_key_texts("", "ū tsún bô.")) {
    EXPECT_FALSE(key.starts_with("tps:")) << key;
  }
}

TEST(Faces, SyllablesInTheFormsTheSyllabifierAsksFor) {
  faces::SyllableSet set;
  set.add_reading("Tsia̍h-pn̄g");
  set.add_reading("honn");
  set.add_reading("chha");  // a syllable spelt the Pe̍h-ōe-jī way
  const std::vector<std::string> keys = set.keys();
  EXPECT_TRUE(std::ranges::is_sorted(keys));
  for (const char* key :
       {"tl:tsiah", "tl:tsiah8", "tl:tsiah4", "tl:png", "tl:png7", "tl:hoonn", "tl:hoonn2",
        "poj:chiah", "poj:chiah8", "poj:png7", "poj:chha3", "tps:ㄐㄧㄚㆷ", "tps:ㄐㄧㄚㆷ̇",
        "tps:ㄅㆭ", "tps:ㄅㆭ˫", "tps:ㄏㆧ", "tps:ㄏㆧˋ"}) {
    EXPECT_THAT(keys, Contains(key));
  }
  for (const char* key : {"tl:chha", "tl:Tsiah", "tl:tsiah0", "tps:chha1", "tl:tsia"}) {
    EXPECT_THAT(keys, Not(Contains(key)));
  }
}

TEST(Faces, EverySyllableTheCheckAcceptsWhetherAWordHasItOrNot) {
  faces::SyllableSet set;
  set.add_every_valid_syllable();
  const std::vector<std::string> keys = set.keys();
  const std::set<std::string> all(keys.begin(), keys.end());
  std::size_t tl = 0;
  for (std::string_view initial : phonetics::tables::TL_INITIALS) {
    for (std::string_view final : phonetics::tables::TL_FINALS) {
      const std::string base = std::string(initial) + std::string(final);
      ASSERT_TRUE(phonetics::syllable::is_valid_syllable(base)) << base;
      // Tâi-lô spellings only in tl:, "seng" is Pe̍h-ōe-jī's.
      if (phonetics::syllable::normalize_to_tl(base) != base) continue;
      ++tl;
      for (const char* tone : {"", "1", "5", "9"}) {
        EXPECT_TRUE(all.contains("tl:" + base + tone)) << base << tone;
      }
    }
  }
  EXPECT_GT(tl, 2000u);
  for (const char* key : {"tl:pia", "tl:pann2", "tl:piong8", "poj:pian", "poj:cheng1",
                          "poj:chhoann", "tps:ㄅㄧㄚ", "tps:ㄅㄧㄚˋ", "tl:poonn3"}) {
    EXPECT_TRUE(all.contains(key)) << key;
  }
  for (const char* key : {"tl:cheng", "tl:seng", "poj:tsia", "tl:pia0"}) {
    EXPECT_FALSE(all.contains(key)) << key;
  }
}

TEST(Associations, AdjacentWordsWithTheSourcesOfEither) {
  const Corpus corpus = corpus_of("好食 飯 。 好食 飯\n食 飯\n食 大勝\n大家 頭家\n食 烏人\n",
                                  "ho2-tsiah8 png7 。 ho2-tsiah8 png7\ntsiah8 png7\n"
                                  "tsiah8 tua7-sing3\ntak8-ke1 thau5-ke1\ntsiah8 oo1-lang5\n");
  const std::vector<SourceEntry> entries = {
      entry("食", "tsia̍h", SourceCode::kautian),
      entry("食", "tsia̍h", SourceCode::ihoana),
      entry("飯", "pn̄g", SourceCode::kautian),
      entry("飯", "pn̄g", SourceCode::ihoana),
      entry("好食", "hó-tsia̍h", SourceCode::ihoana),
      entry("大勝", "tuā-sìng", SourceCode::sitbut),  // shares no dictionary with 食
      entry("大家", "ta̍k-ke", SourceCode::dev),       // no association source holds these two
      entry("頭家", "thâu-ke", SourceCode::dev),
  };
  std::vector<BuildRecord> records = merge_entries(entries);
  const FrequencyIndex index(corpus);
  assign_ranks(records, corpus, index);
  const Associations a = build_associations(corpus, index, records);

  using Entry = lexicon::association_reader::AssociationEntry;
  std::vector<std::pair<std::string, std::vector<Entry>>> got;
  for (const AssociationKey& k : a.keys) got.emplace_back(k.key, k.entries);
  EXPECT_THAT(
      got,
      ElementsAre(
          std::pair{std::string("大家\x01ta̍k-ke"),
                    std::vector<Entry>{{"頭家", "thâu-ke", 1, 0x1FF}}},
          std::pair{std::string("好食\x01hó-tsia̍h"), std::vector<Entry>{{"飯", "pn̄g", 2, 0x5}}},
          // The short key gathers every word that ends in 食.
          std::pair{std::string("家"), std::vector<Entry>{{"頭家", "thâu-ke", 1, 0x1FF}}},
          std::pair{std::string("食"),
                    std::vector<Entry>{{"飯", "pn̄g", 3, 0x5}, {"大勝", "tuā-sìng", 1, 0xD}}},
          std::pair{std::string("食\x01tsia̍h"),
                    std::vector<Entry>{{"飯", "pn̄g", 1, 0x5}, {"大勝", "tuā-sìng", 1, 0xD}}}));
  EXPECT_EQ(a.pairs_used, 4u);
  EXPECT_EQ(a.pairs_without_record, 1u);  // 烏人 is no record
}

TEST(DictionarySet, SameSourcesGiveTheSameBytes) {
  // However many threads derive the keys.
  auto first = build_dictionary_set(testing::fixture_dir(), BuildOptions{1700000000, 1});
  auto second = build_dictionary_set(testing::fixture_dir(), BuildOptions{1700000000, 3});
  ASSERT_TRUE(first) << first.error().describe();
  ASSERT_TRUE(second) << second.error().describe();
  EXPECT_EQ(first->dictionary_fst, second->dictionary_fst);
  EXPECT_EQ(first->dictionary_bin, second->dictionary_bin);
  EXPECT_EQ(first->association_bin, second->association_bin);
  EXPECT_EQ(first->syllables_fst, second->syllables_fst);

  auto reader = lexicon::dictionary_reader::DictionaryReader::from_bytes(first->dictionary_bin);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->build_timestamp(), 1700000000u);
  EXPECT_EQ(reader->record_count(), first->records.size());
}

// Han text, phonetic symbols and Latin letters share no node of dictionary.fst: a lookup in
// one script's keys reads only that script's part of the file.
TEST(DictionarySet, KeysOfEachScriptShareNodesOnlyAmongThemselves) {
  auto set = build_dictionary_set(testing::fixture_dir(), BuildOptions{1700000000, 2});
  ASSERT_TRUE(set) << set.error().describe();
  auto fst = lexicon::key_set::KeySet::from_bytes(set->dictionary_fst);
  ASSERT_TRUE(fst);
  const auto shared = [&](std::string_view a, std::string_view b) {
    const auto x = nodes_below(*fst, a);
    const auto y = nodes_below(*fst, b);
    EXPECT_FALSE(x.empty()) << a;
    EXPECT_FALSE(y.empty()) << b;
    std::vector<lexicon::key_set::Address> both;
    std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(both));
    return both.size();
  };
  const std::vector<std::vector<std::string_view>> groups = {
      {"hanzi:"}, {"tps:", "tps-abbrev:"}, {"tl:", "tl-abbrev:", "poj:", "poj-abbrev:"}};
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (std::size_t h = g + 1; h < groups.size(); ++h) {
      for (std::string_view a : groups[g]) {
        for (std::string_view b : groups[h]) EXPECT_EQ(shared(a, b), 0u) << a << " " << b;
      }
    }
  }
  // Within a script, the ids and common endings are still written once.
  EXPECT_GT(shared("tl:", "poj:"), 0u);
  EXPECT_GT(shared("tps:", "tps-abbrev:"), 0u);
}

// Runs the program with a data directory and returns (status, stdout, stderr).
struct Outcome {
  int status;
  std::string out;
  std::string err;
};
Outcome run_program(std::vector<std::string_view> args,
                    std::optional<std::string_view> epoch = {}) {
  std::ostringstream out, err;
  const int status = run(args, epoch, out, err);
  return {status, out.str(), err.str()};
}

TEST(CommandLine, BuildsTheFourFilesAndSummarises) {
  lexicon::testing::TempDir dir;
  const std::string out = (dir / "set").string();
  const std::string data = testing::fixture_dir().string();
  Outcome r = run_program({"--data", data, "--out", out, "--dump"}, "1700000000");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (std::string_view name : {kDictionaryFst, kDictionaryBin, kAssociationBin, kSyllablesFst}) {
    EXPECT_GT(fs::file_size(fs::path(out) / name), 0u) << name;
  }
  EXPECT_THAT(r.out, ::testing::HasSubstr("record 1\t一\ttsi̍t\tsources=kautian"));
  EXPECT_THAT(r.out, ::testing::HasSubstr("\n  key tl:tsit8\n"));
  EXPECT_THAT(r.out, ::testing::HasSubstr("\nsyllable tps:ㄐㄧㆵ̇\n"));
  EXPECT_THAT(r.out, ::testing::HasSubstr("\nrecords: "));
  EXPECT_THAT(r.out, ::testing::HasSubstr("\nkeys: "));
  EXPECT_THAT(r.out,
              ::testing::HasSubstr("dictionary.fst " +
                                   std::to_string(fs::file_size(fs::path(out) / "dictionary.fst")) +
                                   " bytes"));
  auto reader = lexicon::dictionary_reader::DictionaryReader::open(fs::path(out) / kDictionaryBin);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->build_timestamp(), 1700000000u);

  // Without the held-out tenth of the corpus, for measuring.
  const std::string held = (dir / "held").string();
  Outcome without = run_program({"--data", data, "--out", held, "--hold-out"}, "1700000000");
  ASSERT_EQ(without.status, 0) << without.err;
  EXPECT_TRUE(fs::exists(fs::path(held) / kSyllablesFst));
}

TEST(CommandLine, RefusesWithTheFileAndLineAtFault) {
  lexicon::testing::TempDir dir;
  fs::copy(testing::fixture_dir(), dir / "data", fs::copy_options::recursive);
  const fs::path itaigi = dir / "data/itaigi/itaigi.csv";
  {
    std::ofstream file(itaigi, std::ios::app);
    file << "9999,a,b,c\n";  // the header has eight columns
  }
  const std::string data = (dir / "data").string();
  const std::string out = (dir / "out").string();

  Outcome malformed = run_program({"--data", data, "--out", out});
  EXPECT_EQ(malformed.status, 1);
  EXPECT_THAT(malformed.err, ::testing::StartsWith("dictbuild: " + itaigi.string() + ":12: "));
  EXPECT_FALSE(fs::exists(out));

  Outcome epoch = run_program({"--data", data, "--out", out}, "yesterday");
  EXPECT_EQ(epoch.status, 1);
  EXPECT_THAT(epoch.err, ::testing::HasSubstr("SOURCE_DATE_EPOCH `yesterday`"));

  for (const auto& args : std::vector<std::vector<std::string_view>>{
           {}, {"--data", data}, {"--data", data, "--out"}, {"--data", data, "--out", out, "-x"}}) {
    Outcome usage = run_program(args);
    EXPECT_EQ(usage.status, 2);
    EXPECT_THAT(usage.err, ::testing::HasSubstr(
                               "usage: dictbuild --data DIR --out DIR [--dump] [--hold-out]"));
  }
}

}  // namespace
}  // namespace hoana::dictbuild
