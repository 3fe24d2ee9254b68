// Random damage to valid files must never make a reader crash or read outside the file: run
// under the asan preset, where every file sits in a heap block of exactly its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/lexicon/association_reader.h"
#include "engine/lexicon/dictionary_reader.h"
#include "engine/lexicon/prefix_index.h"
#include "tools/dictwriter/association_writer.h"
#include "tools/dictwriter/dictionary_writer.h"
#include "tools/dictwriter/key_set_writer.h"

namespace {

namespace lx = hoana::lexicon;
using hoana::dictwriter::KeySetVersion;

// Each round damages one dictionary, one association file and one key set, so 3000 rounds make
// 9000 attempts to open, and the closing check asks that more than a third of them succeed.
constexpr int kRounds = 3000;

// Joins 1 to max_chars pieces. The limit counts pieces, not characters or bytes: 4 pieces can
// reach 16 bytes, since "ánn" and "𠢕" take 4 each. The result is never empty.
std::string random_text(std::mt19937_64& rng, std::size_t max_chars) {
  static const std::vector<std::string> pieces = {"a", "tsi", "ánn", "ō", "-", "台", "語", "𠢕"};
  std::string s;
  for (std::size_t n = 1 + rng() % max_chars; n > 0; --n) s += pieces[rng() % pieces.size()];
  return s;
}

struct Files {
  std::vector<std::uint8_t> dictionary, association;
  std::vector<std::vector<std::uint8_t>> key_sets;  // one per version
  std::vector<std::string> key_texts, association_keys;
};

// The seed is fixed, and the braced initializers below draw from rng in written order, so each run
// builds the same texts and numbers.
Files build_files() {
  std::mt19937_64 rng(99);
  Files f;
  hoana::dictwriter::DictionaryWriter dictionary(1);
  std::set<std::string> keys;
  // Ids start at 1 and follow the order of add, so the id put in a key is the number of the record
  // it belongs to.
  for (std::uint32_t id = 1; id <= 300; ++id) {
    lx::dictionary_reader::DictionaryRecord r;
    r.roman = random_text(rng, 4);
    if (rng() % 3) r.hanji = random_text(rng, 2);
    r.frequency = static_cast<std::uint32_t>(rng());
    r.subcollection_mask = static_cast<std::uint16_t>(rng());
    EXPECT_TRUE(dictionary.add(r).has_value());
    keys.insert(hoana::dictwriter::dictionary_key("tl:" + r.roman, id));
    f.key_texts.push_back("tl:" + r.roman);
    if (r.hanji) keys.insert(hoana::dictwriter::dictionary_key("hanzi:" + *r.hanji, id));
  }
  f.dictionary = dictionary.finish().value();
  // The set has already sorted the keys and dropped duplicates, and all three versions are built
  // from this one list.
  const std::vector<std::string> sorted(keys.begin(), keys.end());
  for (KeySetVersion v : {KeySetVersion::V1, KeySetVersion::V2, KeySetVersion::V3}) {
    f.key_sets.push_back(hoana::dictwriter::build_key_set(sorted, v).value());
  }

  hoana::dictwriter::AssociationWriter association;
  std::set<std::string> seen;
  // Counts distinct keys, not draws: a repeated key is drawn again, so each key is added once with
  // all its 1 to 5 entries.
  while (seen.size() < 150) {
    const std::string key = random_text(rng, 3);
    if (!seen.insert(key).second) continue;
    std::vector<lx::association_reader::AssociationEntry> entries(1 + rng() % 5);
    for (auto& e : entries) {
      e = {random_text(rng, 2), random_text(rng, 3), static_cast<std::uint32_t>(rng()),
           static_cast<std::uint16_t>(rng())};
    }
    EXPECT_TRUE(association.add(key, entries).has_value());
    f.association_keys.push_back(key);
  }
  f.association = association.finish().value();
  return f;
}

// A damaged copy in a heap block of exactly its size: byte changes, a truncation, or both.
std::pair<std::unique_ptr<std::uint8_t[]>, std::size_t> damage(
    const std::vector<std::uint8_t>& good, std::mt19937_64& rng) {
  std::size_t size = good.size();
  // 0 only truncates, 1 and 2 only change bytes, 3 does both.
  const int how = static_cast<int>(rng() % 4);
  if (how == 0 || how == 3) size = rng() % (good.size() + 1);
  // A cut to size 0 still allocates one byte, but the size returned stays 0, so a reader is handed
  // an empty range.
  auto bytes = std::make_unique<std::uint8_t[]>(std::max<std::size_t>(size, 1));
  std::copy_n(good.begin(), size, bytes.get());
  // The size check also keeps rng() % size from dividing by zero.
  if (how != 0 && size > 0) {
    for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n) {
      bytes[rng() % size] = static_cast<std::uint8_t>(rng());
    }
  }
  return {std::move(bytes), size};
}

// Results are thrown away because damaged data has no right answer; what counts is that each call
// returns. The lookups use the undamaged keys, so they can still get past the header and into the
// damaged parts.
TEST(Corruption, DamagedFilesNeverCrashAReader) {
  const Files files = build_files();
  std::mt19937_64 rng(2024);
  const lx::association_reader::AssociationFilter all{0, true};
  int opened = 0;
  for (int round = 0; round < kRounds; ++round) {
    {
      auto [bytes, size] = damage(files.dictionary, rng);
      if (auto reader = lx::dictionary_reader::DictionaryReader::from_bytes({bytes.get(), size})) {
        ++opened;
        // A damaged count can be in the billions, so the walk is capped at 400 records. It
        // includes id 0 and one id past the last: a count of 300 asks for 0 to 301.
        const std::uint32_t last = std::min<std::uint32_t>(reader->record_count(), 400) + 1;
        for (std::uint32_t id = 0; id <= last; ++id) (void)reader->record(id);
      }
    }
    {
      auto [bytes, size] = damage(files.association, rng);
      if (auto reader =
              lx::association_reader::AssociationReader::from_bytes({bytes.get(), size})) {
        ++opened;
        for (const std::string& key : files.association_keys) {
          (void)reader->lookup(key, 10, all);
          (void)reader->lookup(key, 2, {0x3, false});
        }
      }
    }
    {
      // The key sets were pushed in version order, so the rounds take V1, V2 and V3 in turn, 1000
      // each.
      auto [bytes, size] = damage(files.key_sets[round % 3], rng);
      if (auto index = lx::prefix_index::PrefixIndex::from_bytes({bytes.get(), size})) {
        ++opened;
        for (int i = 0; i < 8; ++i) {
          // Prefixes are cut by bytes, from 3 up to the whole text, so a query may end inside a
          // UTF-8 character: 4 bytes of "tl:ánn" stop halfway through the á.
          const std::string& text = files.key_texts[rng() % files.key_texts.size()];
          (void)index->lookup_exact(text);
          (void)index->lookup_prefix(text.substr(0, 3 + rng() % (text.size() - 2)));
          (void)index->lookup_prefix_shortest_first(text.substr(0, 4), 20);
          (void)index->key_set().contains(hoana::dictwriter::dictionary_key(text, 1));
        }
        const lx::key_set::AlwaysMatch everything;
        // Nothing here bounds the loop, so the stream must come to an end by itself even over
        // damaged bytes.
        auto stream = index->key_set().stream(everything);
        while (stream.next()) {
        }
      }
    }
  }
  // Most damage leaves the header readable, so most rounds exercise the lookups.
  EXPECT_GT(opened, kRounds);
}

}  // namespace
