// A small dictionary for the continuous-input tests, built in memory from a list of words: each
// word is indexed under the faces the dictionary build gives a reading (numbered and toneless
// Tâi-lô, Pe̍h-ōe-jī and phonetic symbols, initials, Hanji).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "engine/lexicon/continuous/candidate.h"
#include "engine/lexicon/continuous/fetch_ctx.h"
#include "engine/lexicon/dictionary_reader.h"
#include "engine/lexicon/prefix_index.h"
#include "engine/phonetics/derivation.h"
#include "engine/phonetics/key_family.h"
#include "engine/phonetics/syllable.h"
#include "engine/phonetics/tps.h"
#include "engine/ranking/context.h"
#include "engine/ranking/score.h"
#include "tools/dictwriter/dictionary_writer.h"
#include "tools/dictwriter/key_set_writer.h"

namespace hoana::lexicon::testing {

// One word to index. roman must be Tâi-lô with tone marks, because the key texts are derived from
// it by functions that take Tâi-lô; a word without Hanji leaves hanji unset.
struct FixtureWord {
  std::string roman;
  std::optional<std::string> hanji;
  std::uint32_t frequency = 0;
  std::uint16_t order_key = 0;
  std::uint16_t source_mask = 0x1;
  std::uint16_t subcollection_mask = 0x1;
};

// The key texts of a word, without duplicates.
inline std::vector<std::string> fixture_key_texts(const FixtureWord& word) {
  using phonetics::key_family::KeyFamily;
  using phonetics::key_family::toneless_face;
  const std::string& r = word.roman;
  // Each of the three spellings gives a pair of texts, one with tones and one without. Both are
  // needed for typed text to find the word with or without its tones.
  std::vector<std::string> texts = {
      "tl:" + phonetics::syllable::tl_num_syllable_ends_from_tl(r).face,
      "tl:" + toneless_face(KeyFamily::Tl, r),
      "poj:" + phonetics::syllable::poj_num_syllable_ends_from_tl(r).face,
      "poj:" + toneless_face(KeyFamily::Poj, r),
      "tps:" + phonetics::tps::tps_num_from_tl(r),
      "tps:" + phonetics::tps::tps_notone_from_tl(r),
  };
  // The Tâi-lô abbreviation decides for all three spellings: when it is empty, none of the
  // abbreviation keys is added.
  if (const std::string a = phonetics::derivation::derive_abbrev(r); !a.empty()) {
    texts.push_back("tl-abbrev:" + a);
    texts.push_back("poj-abbrev:" + phonetics::derivation::poj_abbrev_from_tl(r));
    texts.push_back("tps-abbrev:" + phonetics::tps::tps_abbrev_from_tl(r));
  }
  if (word.hanji) texts.push_back("hanzi:" + *word.hanji);
  // std::unique drops only neighbouring duplicates, so the texts are sorted first. A text left in
  // twice would give the same key twice, as both copies would get the same word id.
  std::sort(texts.begin(), texts.end());
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  return texts;
}

// Text of blanks alone gives an empty string. Otherwise both searches succeed: for " a b " they
// give 1 and 3, and the 3 characters "a b" remain.
inline std::string trim(std::string s) {
  const auto first = s.find_first_not_of(" \t");
  const auto last = s.find_last_not_of(" \t");
  return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// Lines "roman | hanji (- for none) | frequency | order key | source mask | subcollection mask";
// "#" starts a comment.
inline std::vector<FixtureWord> read_fixture_words(const std::string& path) {
  std::ifstream in(path);
  // A file that does not open fails the test but does not stop it; the function then returns an
  // empty list.
  EXPECT_TRUE(in) << path;
  std::vector<FixtureWord> words;
  for (std::string line; std::getline(in, line);) {
    // Without a "#", find returns npos and substr keeps the whole line. A field can therefore not
    // contain "#".
    line = trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    // getline yields no field after a final "|", so a line whose last field is left empty has 5
    // fields and is rejected below.
    for (std::string field; std::getline(ss, field, '|');) f.push_back(trim(field));
    EXPECT_EQ(f.size(), 6u) << line;
    // Ids follow the order of the words, so a skipped line also lowers the id of each word after
    // it by one.
    if (f.size() != 6) continue;
    FixtureWord w;
    w.roman = f[0];
    if (f[1] != "-") w.hanji = f[1];
    w.frequency = static_cast<std::uint32_t>(std::stoul(f[2]));
    w.order_key = static_cast<std::uint16_t>(std::stoul(f[3]));
    // Base 16 reads the masks with or without a leading 0x. The values must fit 16 bits, as the
    // cast drops higher bits, and text that is not a number makes stoul throw.
    w.source_mask = static_cast<std::uint16_t>(std::stoul(f[4], nullptr, 16));
    w.subcollection_mask = static_cast<std::uint16_t>(std::stoul(f[5], nullptr, 16));
    words.push_back(std::move(w));
  }
  return words;
}

// The readers over the words; ids follow the order of the words from 1.
class FixtureLexicon {
 public:
  // Writes each word as a record, collects its keys under the id that the record received, and
  // then opens both readers over the finished bytes. A failed build or open throws from value(),
  // so no half-built lexicon reaches a test.
  explicit FixtureLexicon(std::span<const FixtureWord> words) {
    dictwriter::DictionaryWriter dictionary;
    std::vector<std::string> keys;
    for (const FixtureWord& w : words) {
      dictionary_reader::DictionaryRecord r;
      r.roman = w.roman;
      r.hanji = w.hanji;
      r.frequency = w.frequency;
      r.order_key = w.order_key;
      r.source_mask = w.source_mask;
      r.subcollection_mask = w.subcollection_mask;
      // Counted by the function under test in candidate_test.cpp, so the stored count follows the
      // roman text and is not given in FixtureWord.
      r.syllable_count = continuous::candidate::tl_syllable_count(w.roman);
      const auto id = dictionary.add(r);
      EXPECT_TRUE(id.has_value());
      for (const std::string& text : fixture_key_texts(w)) {
        // The id is part of the key, so words that share a text, such as two readings of one
        // Hanji, keep separate keys.
        keys.push_back(dictwriter::dictionary_key(text, *id));
      }
    }
    // The keys were collected word by word; this puts them in one order across all words before
    // the set is built.
    std::sort(keys.begin(), keys.end());
    dictionary_bytes_ = dictionary.finish().value();
    index_bytes_ = dictwriter::build_key_set(keys).value();
    index_.emplace(prefix_index::PrefixIndex::from_bytes(index_bytes_).value());
    dictionary_.emplace(dictionary_reader::DictionaryReader::from_bytes(dictionary_bytes_).value());
  }
  // Declaring the copy operations as deleted also leaves the class without moves, so the readers
  // stay in the same object as the bytes they were opened on.
  FixtureLexicon(const FixtureLexicon&) = delete;
  FixtureLexicon& operator=(const FixtureLexicon&) = delete;

  // The constructor either fills both optionals or throws, so they can be dereferenced without a
  // check.
  const prefix_index::PrefixIndex& index() const { return *index_; }
  const dictionary_reader::DictionaryReader& dictionary() const { return *dictionary_; }

 private:
  // The bytes are kept as members for as long as the readers opened on them. They must be declared
  // before the readers, because members are destroyed in reverse order.
  std::vector<std::uint8_t> dictionary_bytes_;
  std::vector<std::uint8_t> index_bytes_;
  std::optional<prefix_index::PrefixIndex> index_;
  std::optional<dictionary_reader::DictionaryReader> dictionary_;
};

// A fetch context over the lexicon with no user data, every source enabled and the clock at
// now_ms; tests change the fields they need.
struct FetchCtxParts {
  ranking::score::FrequencyMap frequencies;
  ranking::context::ContextRanks context_ranks;
  std::vector<continuous::CustomEntry> custom;
  std::vector<continuous::LearnedEntry> learned;

  // With the default clock of 0 the frequency boost is 0 whatever the usage map holds, so a test
  // that depends on usage has to pass a time, as MergeCustom does with kNow.
  continuous::ContinuousFetchCtx ctx(const FixtureLexicon& lexicon, std::int64_t now_ms = 0) const {
    return continuous::ContinuousFetchCtx{
        .custom_query_key = std::nullopt,
        .tone_pin = {},
        .frequencies = frequencies,
        .context_ranks = context_ranks,
        .custom_entries = custom,
        .learned_entries = learned,
        .prefix_index = lexicon.index(),
        .dictionary = lexicon.dictionary(),
        .now_ms = now_ms,
    };
  }
};

}  // namespace hoana::lexicon::testing
