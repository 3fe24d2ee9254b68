/*
 * Checks that the key set reader gives back what the writer stored, and that it reads or refuses
 * files laid out by hand. The property tests build sets of many shapes, write them with build,
 * open the bytes and compare lookups and scans with the sorted std::set the keys came from. The
 * hand-built files cover what the writer is not used for here: refused headers, a root at address
 * 0 and nodes that carry output values. Random choices come from fixed seeds, so a failing case
 * comes back on the next run.
 */
#include "engine/lexicon/key_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/lexicon/tests/intersection.h"
#include "engine/lexicon/tests/test_files.h"
#include "tools/dictwriter/key_set_writer.h"

namespace {

using hoana::dictwriter::build_key_set;
using hoana::dictwriter::KeySetVersion;
using hoana::lexicon::error::LexiconError;
using hoana::lexicon::key_set::AlwaysMatch;
using hoana::lexicon::key_set::KeySet;
using hoana::lexicon::key_set::Range;
using hoana::lexicon::testing::Intersection;
using hoana::lexicon::testing::to_bytes;

constexpr KeySetVersion kVersions[] = {KeySetVersion::V1, KeySetVersion::V2, KeySetVersion::V3};

// A helper that returns a value cannot use ASSERT, so a failed build is recorded and gives an
// empty vector. KeySet::from_bytes refuses zero bytes, so the calling test then stops at its own
// check.
std::vector<std::uint8_t> build(const std::vector<std::string>& keys, KeySetVersion v) {
  auto bytes = build_key_set(keys, v);
  EXPECT_TRUE(bytes.has_value()) << bytes.error().describe();
  return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}

template <typename A>
std::vector<std::string> scan(const KeySet& set, const A& automaton, Range range = {}) {
  // Keys are copied out in the order the stream yields them, so comparing the result with a sorted
  // list checks order and duplicates as well as membership.
  std::vector<std::string> out;
  auto stream = set.stream(automaton, std::move(range));
  while (auto key = stream.next()) out.emplace_back(*key);
  return out;
}

// Rejects every key holding the byte, pruning as soon as it is read.
struct NoByte {
  std::uint8_t byte;
  using State = bool;
  State start() const { return true; }
  // Once false, the state stays false for the rest of the key, which is what makes it right for
  // can_match to cut the whole branch.
  State accept(State ok, std::uint8_t b) const { return ok && b != byte; }
  bool is_match(State ok) const { return ok; }
  bool can_match(State ok) const { return ok; }
};

// Accepts keys of at most max bytes; the state is the number of bytes read. With max 3, the fourth
// byte makes the state 4, and can_match turns false because a longer key can only raise it
// further.
struct MaxLen {
  std::size_t max;
  using State = std::size_t;
  State start() const { return 0; }
  State accept(State n, std::uint8_t) const { return n + 1; }
  bool is_match(State n) const { return n <= max; }
  bool can_match(State n) const { return n <= max; }
};

// std::set keeps the keys unique and in unsigned byte order, with 0xFF after 0x00. That is the
// order in which the tests hand them to the writer and expect them back from a scan.
struct NamedSet {
  std::string name;
  std::set<std::string> keys;
};

// The length runs from 0 to max_len inclusive, so the empty key can occur. The alphabet must not
// be empty, and one that holds a NUL has to be passed with its length.
std::string random_key(std::mt19937_64& rng, std::string_view alphabet, std::size_t max_len) {
  std::string key(rng() % (max_len + 1), '\0');
  for (char& c : key) c = alphabet[rng() % alphabet.size()];
  return key;
}

// The generator is seeded anew on each call, so the tests in this program all work on the same
// sets.
std::vector<NamedSet> property_sets() {
  std::mt19937_64 rng(20240615);
  std::vector<NamedSet> sets;
  sets.push_back({"empty", {}});
  sets.push_back({"only the empty key", {""}});
  sets.push_back({"one key", {"tl:a\xFF\x01\x00\x00\x00"}});

  NamedSet chain{"prefixes of each other", {"", "b"}};
  // Adds "a", "aa" and so on up to 40 letters. Nearly every node on this chain both ends a key and
  // leads on to a longer one, so a reader that stops at the first match loses keys.
  for (std::string k; k.size() < 40; k.push_back('a')) chain.keys.insert(k + 'a');
  sets.push_back(chain);

  NamedSet bytes{"all byte values", {}};
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    bytes.keys.insert(std::string(1, c));
    // The length argument keeps the zero byte, which a plain literal would drop. With the other
    // two inserts this makes 768 different keys and gives the root a transition for every byte
    // value.
    bytes.keys.insert(std::string("\x00", 1) + c);
    bytes.keys.insert(std::string("\xFF") + c + c);
  }
  sets.push_back(bytes);

  std::string all(256, '\0');
  for (int b = 0; b < 256; ++b) all[b] = static_cast<char>(b);
  NamedSet wide{"random bytes", {}};
  while (wide.keys.size() < 20000) wide.keys.insert(random_key(rng, all, 8));
  sets.push_back(wide);

  NamedSet narrow{"narrow alphabet, 50000 keys", {}};
  // Random keys repeat, so the loop runs on the size of the set, not on a number of draws. Four
  // letters and up to 14 bytes give many common beginnings and endings, and 0x00 and 0xFF put the
  // extreme byte values in the sort order.
  while (narrow.keys.size() < 50000) {
    narrow.keys.insert(random_key(rng, std::string_view("ab\x00\xFF", 4), 14));
  }
  sets.push_back(narrow);

  NamedSet dict{"dictionary-shaped", {}};
  // The id grows with each key, so two equal random texts still give different keys.
  for (std::uint32_t id = 1; dict.keys.size() < 20000; ++id) {
    const char* ns[] = {"tl:", "poj:", "hanzi:", "tl-abbrev:"};
    dict.keys.insert(hoana::dictwriter::dictionary_key(
        std::string(ns[rng() % 4]) + random_key(rng, "aeioukhnst", 7), id));
  }
  sets.push_back(dict);
  return sets;
}

TEST(KeySetProperty, ReadsBackWhatWasWrittenInEveryVersion) {
  std::mt19937_64 rng(7);
  for (const NamedSet& named : property_sets()) {
    const std::vector<std::string> sorted(named.keys.begin(), named.keys.end());
    for (KeySetVersion v : kVersions) {
      SCOPED_TRACE(named.name + ", version " + std::to_string(static_cast<int>(v)));
      const auto bytes = build(sorted, v);
      auto set = KeySet::from_bytes(bytes);
      ASSERT_TRUE(set.has_value()) << set.error().describe();
      EXPECT_EQ(set->key_count(), sorted.size());
      EXPECT_EQ(set->version(), static_cast<std::uint64_t>(v));
      EXPECT_EQ(scan(*set, AlwaysMatch{}), sorted);

      for (const std::string& key : sorted) ASSERT_TRUE(set->contains(key)) << key;
      // Neighbours of members: one byte more, one less, one changed.
      for (int i = 0; i < 2000 && !sorted.empty(); ++i) {
        // The loop condition also guards this line: with no keys, the remainder by sorted.size()
        // would divide by zero.
        std::string probe = sorted[rng() % sorted.size()];
        switch (rng() % 3) {
          case 0:
            probe.push_back(static_cast<char>(rng()));
            break;
          case 1:
            if (!probe.empty()) probe.pop_back();
            break;
          default:
            if (!probe.empty()) probe[rng() % probe.size()] = static_cast<char>(rng());
        }
        // A changed probe can still be a member: in the chain set "aa" shortened to "a" is a key,
        // and a replaced byte can equal the old one. The expected answer therefore comes from the
        // std::set and is not simply false.
        ASSERT_EQ(set->contains(probe), named.keys.contains(probe)) << probe;
      }
    }
  }
}

// One walk gives, for every beginning of a text after a prefix, what contains() gives.
TEST(KeySetProperty, KeyLengthsAfterAPrefixAgreeWithContains) {
  std::mt19937_64 rng(11);
  for (const NamedSet& named : property_sets()) {
    SCOPED_TRACE(named.name);
    const std::vector<std::string> sorted(named.keys.begin(), named.keys.end());
    const auto bytes = build(sorted, KeySetVersion::V3);
    auto set = KeySet::from_bytes(bytes);
    ASSERT_TRUE(set.has_value()) << set.error().describe();
    for (int i = 0; i < 500 && !sorted.empty(); ++i) {
      const std::string& member = sorted[rng() % sorted.size()];
      // The cut may fall at either end, so both an empty prefix and an empty text are tried.
      const std::size_t cut = member.empty() ? 0 : rng() % (member.size() + 1);
      const std::string prefix = member.substr(0, cut);
      // The member's own rest, sometimes with a byte changed or more bytes after it.
      std::string text = member.substr(cut);
      if (rng() % 3 == 0 && !text.empty()) text[rng() % text.size()] = static_cast<char>(rng());
      if (rng() % 3 == 0) text += static_cast<char>(rng());
      // Bit n is set when the prefix plus the first n bytes of the text is a key. In the chain
      // set, prefix "a" with text "aa" sets bits 1 and 2, for "aa" and "aaa", which gives 6.
      const std::uint64_t lengths = set->key_lengths_after(prefix, text);
      // The mask has 64 bits, so 63 is the longest length it can report; a larger shift would also
      // be undefined.
      for (std::size_t n = 1; n <= std::min<std::size_t>(text.size(), 63); ++n) {
        ASSERT_EQ(((lengths >> n) & 1U) != 0, set->contains(prefix + text.substr(0, n)))
            << prefix << " + " << text.substr(0, n);
      }
      // Bit 0 would stand for the prefix alone. It stays clear even when the prefix is itself a
      // key.
      EXPECT_EQ(lengths & 1U, 0U);
    }
  }
}

TEST(KeySetProperty, RangesAndAutomataAgreeWithAFilteredList) {
  std::mt19937_64 rng(11);
  for (const NamedSet& named : property_sets()) {
    if (named.keys.size() > 20000) continue;  // the bounded walks are the same on larger sets
    const std::vector<std::string> sorted(named.keys.begin(), named.keys.end());
    const auto bytes = build(sorted, KeySetVersion::V2);
    auto set = KeySet::from_bytes(bytes);
    ASSERT_TRUE(set.has_value());
    const NoByte no_b{'b'};
    const MaxLen short_keys{3};
    // Intersection holds references, so both filters are named locals that live as long as it
    // does.
    const Intersection both(no_b, short_keys);
    for (int i = 0; i < 40; ++i) {
      // Bounds from members (hitting them exactly) or random texts.
      const auto bound = [&] {
        if (!sorted.empty() && rng() % 2) return sorted[rng() % sorted.size()];
        return random_key(rng, std::string_view("ab\x00\xFF", 4), 4);
      };
      // The lower bound is included and the upper one is not. About a quarter of the ranges have
      // no upper bound, and the lower bound may lie above the upper, in which case nothing is
      // expected.
      Range range{bound(), std::nullopt};
      if (rng() % 4 != 0) range.upper = bound();
      SCOPED_TRACE(named.name + " [" + range.lower + ", " + range.upper.value_or("end") + ")");
      std::vector<std::string> want, want_both;
      for (const std::string& k : sorted) {
        if (k < range.lower || (range.upper && k >= *range.upper)) continue;
        want.push_back(k);
        // The same rule as the two automata, written directly on the finished key: no 'b' and at
        // most 3 bytes.
        if (k.find('b') == std::string::npos && k.size() <= 3) want_both.push_back(k);
      }
      EXPECT_EQ(scan(*set, AlwaysMatch{}, range), want);
      EXPECT_EQ(scan(*set, both, range), want_both);
    }
  }
}

TEST(KeySet, InputIndexOnlyFromVersionTwoAndCountByteOneMeans256) {
  std::vector<std::string> forty;
  for (int b = 0; b < 40; ++b) forty.emplace_back(1, static_cast<char>('A' + b));
  const auto v1 = build(forty, KeySetVersion::V1);
  const auto v2 = build(forty, KeySetVersion::V2);
  // The forty keys hang from one node, the root, so version 2 adds a single input index of 256
  // bytes and nothing else.
  EXPECT_EQ(v2.size(), v1.size() + 256);
  for (const auto* bytes : {&v1, &v2}) {
    auto set = KeySet::from_bytes(*bytes);
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(set->root().ntrans, 40u);
    EXPECT_EQ(set->root().index_low.has_value(), set->version() == 2);
    EXPECT_EQ(scan(*set, AlwaysMatch{}), forty);
    EXPECT_TRUE(set->contains("A"));
    // '@' comes just before 'A', the lowest input of the root, so this asks for a byte with no
    // transition.
    EXPECT_FALSE(set->contains("@"));
  }

  std::vector<std::string> all;
  for (int b = 0; b < 256; ++b) all.emplace_back(1, static_cast<char>(b));
  const auto bytes = build(all, KeySetVersion::V3);
  auto set = KeySet::from_bytes(bytes);
  ASSERT_TRUE(set.has_value());
  // The root address names the state byte, and the count lies one byte before it. A byte cannot
  // hold 256, so it is stored as 1 and has to be read back as 256.
  EXPECT_EQ(bytes[set->root_address() - 1], 1);  // the count byte
  EXPECT_EQ(set->root().ntrans, 256u);
}

// Version, type, nodes, key_count, root (and a checksum for version 3), built by hand.
std::vector<std::uint8_t> hand_file(std::uint64_t version, const std::vector<std::uint8_t>& nodes,
                                    std::uint64_t key_count, std::uint64_t root) {
  std::vector<std::uint8_t> out;
  const auto put = [&](std::uint64_t v, int width) {
    // Low byte first: 19 in 8 bytes becomes 0x13 followed by seven zeros.
    for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  // The two header fields take 16 bytes, so the first node byte has address 16. With the 16 bytes
  // after the nodes, a file without nodes has 32 bytes, or 36 with the checksum of version 3.
  put(version, 8);
  put(0, 8);
  out.insert(out.end(), nodes.begin(), nodes.end());
  put(key_count, 8);
  put(root, 8);
  if (version == 3) put(0, 4);  // never verified
  return out;
}

// In these rows root address 0 opens only in a version 3 file of exactly 36 bytes. One byte more,
// or version 2 at 36 or even 400 bytes, is refused as too small. The version message names 3
// alone, though version 1 opens too.
TEST(KeySet, AcceptanceRule) {
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty: opens
  };
  // A padding byte, then an AnyTrans node without transitions (pack, count, state) at 19.
  const std::vector<std::uint8_t> empty_root = {0x00, 0x00, 0x00, 0x00};
  std::vector<std::uint8_t> short_file = hand_file(3, {}, 1, 0);
  short_file.pop_back();
  const std::vector<Case> cases = {
      {"version 3, 36 bytes, root 0", hand_file(3, {}, 1, 0), ""},
      {"version 3, longer, root 0", hand_file(3, {0}, 1, 0), "file too small (37 bytes)"},
      {"version 2, 36 bytes, root 0", hand_file(2, {0, 0, 0, 0}, 1, 0),
       "file too small (36 bytes)"},
      {"version 2, 400 bytes, root 0", hand_file(2, std::vector<std::uint8_t>(368), 1, 0),
       "file too small (400 bytes)"},
      {"35 bytes", short_file, "file too small (35 bytes)"},
      {"empty", {}, "file too small (0 bytes)"},
      {"version 4", hand_file(4, empty_root, 0, 19), "unsupported version 4 (expected 3)"},
      {"version 0", hand_file(0, empty_root, 0, 19), "unsupported version 0 (expected 3)"},
      {"version 1 empty set", hand_file(1, empty_root, 0, 19), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto set = KeySet::from_bytes(c.bytes);
    if (c.error.empty()) {
      ASSERT_TRUE(set.has_value()) << set.error().describe();
    } else {
      ASSERT_FALSE(set.has_value());
      EXPECT_EQ(set.error().kind(), LexiconError::Kind::InvalidFormat);
      // A set read from memory has no path, so the message shows <bytes> in its place.
      EXPECT_EQ(set.error().describe(), "invalid binary format: fst load `<bytes>`: " + c.error);
    }
  }

  // The 36-byte set holds the empty key alone.
  const auto only_empty = hand_file(3, {}, 1, 0);
  auto set = KeySet::from_bytes(only_empty);
  ASSERT_TRUE(set.has_value());
  EXPECT_TRUE(set->contains(""));
  EXPECT_FALSE(set->contains("a"));
  EXPECT_EQ(scan(*set, AlwaysMatch{}), std::vector<std::string>{""});
}

TEST(KeySet, OpenNamesThePathInItsErrors) {
  hoana::lexicon::testing::TempDir dir;
  const auto missing = dir / "missing.fst";
  auto set = KeySet::open(missing);
  ASSERT_FALSE(set.has_value());
  // A file that cannot be opened is a different kind of error from one that opens with bad
  // contents, as below.
  EXPECT_EQ(set.error().kind(), LexiconError::Kind::Mmap);

  const auto bad = dir / "bad.fst";
  // Apart from the version this has the layout of the empty set that opens above, so only the
  // version can be refused.
  const auto bytes = hand_file(9, {0, 0, 0, 0}, 0, 19);
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before KeySet::open reads it.
  std::ofstream(bad, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  set = KeySet::open(bad);
  ASSERT_FALSE(set.has_value());
  EXPECT_EQ(set.error().describe(), "invalid binary format: fst load `" + bad.string() +
                                        "`: unsupported version 9 (expected 3)");
}

TEST(KeySet, StepsOverOutputValues) {
  // Our writer stores no outputs, but a set may carry them: the reader steps over them.
  // Node at 16..21, OneTrans on 'Z' to address 0 with a 2-byte output:
  //   output(2) delta(1)=0 pack=0x12 input='Z' state=0x80
  // Root at 22..32, final AnyTrans with inputs 'Z' -> 21 and 'a' -> 0, 1-byte outputs:
  //   final output, outputs of t1 and t0, deltas of t1 and t0, inputs 'a' 'Z', pack=0x11,
  //   state=0x42
  const std::vector<std::uint8_t> nodes = {0x34, 0x12, 0x00, 0x12, 'Z',  0x80,  //
                                           0x07, 0x05, 0x06, 0x00, 0x01, 'a',  'Z', 0x11, 0x42};
  // A node's address is that of its last byte, so the root is at 16 + 15 - 1 = 30. Deltas count
  // back from a node's first byte: the root starts at 22, and its delta of 1 for 'Z' gives 21, the
  // end of the first node. Delta 0 means address 0.
  const auto bytes = hand_file(2, nodes, 3, 16 + nodes.size() - 1);
  auto set = KeySet::from_bytes(bytes);
  ASSERT_TRUE(set.has_value());
  EXPECT_EQ(scan(*set, AlwaysMatch{}), (std::vector<std::string>{"", "ZZ", "a"}));
  EXPECT_TRUE(set->contains("ZZ"));
  // "Z" stops at the first node, which is not final; only the second 'Z' completes a key.
  EXPECT_FALSE(set->contains("Z"));
}

// The successor is an upper bound above every key that starts with the text. Trailing 0xFF bytes
// are dropped and the last byte left is raised by one, so "tl:a" followed by two 0xFF bytes gives
// "tl:b". When no byte is left there is no such bound.
TEST(KeySet, Successor) {
  struct Case {
    std::string text;
    std::optional<std::string> next;
  };
  const std::vector<Case> cases = {
      {"tl:a", "tl:b"},
      {"tl:a\xFF\xFF", "tl:b"},
      {std::string("a\xFE"), std::string("a\xFF")},
      {"\xFF\xFF", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(hoana::lexicon::key_set::successor(c.text), c.next);
  }
}

}  // namespace
