/*
 * Checks the key sets that the writer builds against the reader and against answers worked out
 * separately. Sets are built in memory, opened with KeySet::from_bytes and then walked or
 * streamed, so a test sees the nodes as a lookup would. The minimal node count comes from a
 * brute-force count over all prefixes, and the checksum is tied to a published check value. Random
 * keys come from a fixed seed.
 */
#include "tools/dictwriter/key_set_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/lexicon/key_set.h"
#include "engine/lexicon/tests/key_set_nodes.h"
#include "engine/lexicon/crc32c.h"

namespace {

namespace ks = hoana::lexicon::key_set;
using hoana::dictwriter::build_key_set;
using hoana::dictwriter::KeySetVersion;
using hoana::dictwriter::KeySetWriter;
using hoana::dictwriter::WriteError;
using hoana::lexicon::testing::nodes_below;

TEST(KeySetWriter, RefusesKeysOutOfOrderOrTwice) {
  struct Case {
    std::vector<std::string> keys;
    std::string message;
  };
  // Covers a smaller key, a repeated one, a prefix after the longer key, and the empty key after
  // another. An empty message marks keys that must be accepted.
  const std::vector<Case> cases = {
      {{"b", "a"}, "key `a` does not come after `b`"},
      {{"a", "a"}, "key `a` does not come after `a`"},
      {{"ab", "a"}, "key `a` does not come after `ab`"},
      {{"a", ""}, "key `` does not come after `a`"},
      {{"tl:a\xFF\x01"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    KeySetWriter writer;
    std::optional<WriteError> error;
    for (const std::string& k : c.keys) {
      // A refused key returns before the writer changes anything, so inserting may go on after an
      // error.
      if (auto ok = writer.insert(k); !ok) error = ok.error();
    }
    if (c.message.empty()) {
      EXPECT_FALSE(error.has_value());
    } else {
      ASSERT_TRUE(error.has_value());
      EXPECT_EQ(error->kind(), WriteError::Kind::KeyOrder);
      EXPECT_EQ(error->describe(), c.message);
    }
  }
  KeySetWriter writer;
  // A prefix sorts before its extensions, even where the next byte is 0xFF. The message shows that
  // byte in escaped form.
  ASSERT_TRUE(writer.insert("tl:\xFF").has_value());
  EXPECT_EQ(writer.insert("tl:").error().describe(), "key `tl:` does not come after `tl:\\xff`");
}

// The number of states of the minimal automaton of a finite set: one per distinct set of
// suffixes that follow some prefix (the set holding only the empty suffix is address 0).
std::size_t minimal_state_count(const std::set<std::string>& keys) {
  std::map<std::string, std::set<std::string>> residuals;
  for (const std::string& k : keys) {
    // i runs up to k.size() so that the whole key counts as a prefix, followed by the empty
    // suffix. For "ax" and "bx" the five prefixes leave {ax, bx}, {x} twice and the empty suffix
    // twice, thus three states.
    for (std::size_t i = 0; i <= k.size(); ++i) residuals[k.substr(0, i)].insert(k.substr(i));
  }
  std::set<std::set<std::string>> distinct;
  for (auto& [prefix, suffixes] : residuals) distinct.insert(suffixes);
  return distinct.size();
}

// Walks every node reachable from the root; checks that each transition leads to a lower
// address (children are written first) and returns the number of distinct nodes.
std::size_t reachable_nodes(const ks::KeySet& set) {
  std::set<ks::Address> seen{set.root_address()};
  std::vector<ks::Address> todo{set.root_address()};
  while (!todo.empty()) {
    const ks::Address a = todo.back();
    todo.pop_back();
    const ks::Node node = set.area().node(a);
    EXPECT_NE(node.kind, ks::NodeKind::Malformed) << a;
    for (std::uint32_t i = 0; i < node.ntrans; ++i) {
      const ks::Address t = set.area().transition(node, i).target;
      // The writer stores a target as its distance below the node, so a target that is not lower
      // could not be written. Strict descent also rules out cycles.
      EXPECT_TRUE(t < a) << t << " from " << a;
      // insert() reports true only the first time, so a node reached by several transitions is
      // queued and counted once.
      if (seen.insert(t).second) todo.push_back(t);
    }
  }
  return seen.size();
}

TEST(KeySetWriter, WritesTheMinimalAutomatonChildrenFirst) {
  // The standard fixes this generator's output, and the draws below use % instead of a library
  // distribution, so the keys are the same on every platform.
  std::mt19937_64 rng(5);
  std::vector<std::set<std::string>> sets = {
      {"ax", "bx", "cx"},
      {"tap", "taps", "top", "tops"},
      {"a", "ab", "abc", "b", "bc", "c"},
  };
  for (int n : {10, 200, 3000}) {
    std::set<std::string> keys;
    // Repeated draws vanish in the set, so the loop goes by its size. Lengths are 1 to 8, which
    // gives far more than 3000 possible keys over four letters.
    while (keys.size() < static_cast<std::size_t>(n)) {
      std::string k(1 + rng() % 8, 'a');
      for (char& c : k) c = "abc\xFF"[rng() % 4];
      keys.insert(k);
    }
    sets.push_back(keys);
  }
  for (const auto& keys : sets) {
    for (KeySetVersion v : {KeySetVersion::V1, KeySetVersion::V2}) {
      SCOPED_TRACE(keys.size());
      // std::string compares its bytes as unsigned, so the set yields 0xFF after the letters, in
      // the strictly ascending order that insert() demands.
      const auto bytes = build_key_set(std::vector<std::string>(keys.begin(), keys.end()), v);
      ASSERT_TRUE(bytes.has_value());
      auto set = ks::KeySet::from_bytes(*bytes);
      ASSERT_TRUE(set.has_value());
      // Walking from the root leaves out the padding that these versions put below the root of a
      // tiny file; a count over the bytes would include it.
      EXPECT_EQ(reachable_nodes(*set), minimal_state_count(keys));
    }
  }
}

TEST(KeySetWriter, KeysOfAGroupShareNoNodeWithTheKeysBeforeIt) {
  // The same endings, byte for byte, follow each prefix, so without groups the later prefixes
  // reuse nodes written for "a:".
  const std::vector<std::string> keys = {"a:sam\xFF\x01", "a:si\xFF\x02", "a:tsit\xFF\x03",
                                         "b:sam\xFF\x01", "b:si\xFF\x02", "b:tsit\xFF\x03",
                                         "c:sam\xFF\x01"};
  const auto write = [&](bool grouped) {
    KeySetWriter writer;
    for (const std::string& k : keys) {
      // keys[3] and keys[6] are the first keys under "b:" and "c:". The very first key needs no
      // mark, as nothing comes before it.
      EXPECT_TRUE(writer.insert(k, grouped && (k == keys[3] || k == keys[6])).has_value());
    }
    return writer.finish();
  };
  const auto shared_bytes = write(false);
  const auto grouped_bytes = write(true);
  auto shared = ks::KeySet::from_bytes(shared_bytes);
  auto grouped = ks::KeySet::from_bytes(grouped_bytes);
  ASSERT_TRUE(shared.has_value());
  ASSERT_TRUE(grouped.has_value());
  const auto common = [](const std::set<ks::Address>& x, const std::set<ks::Address>& y) {
    std::vector<ks::Address> both;
    std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(both));
    return both.size();
  };
  // Shared, each suffix is written once; grouped, once a group.
  EXPECT_GT(common(nodes_below(*shared, "a:"), nodes_below(*shared, "b:")), 0u);
  EXPECT_EQ(common(nodes_below(*grouped, "a:"), nodes_below(*grouped, "b:")), 0u);
  EXPECT_EQ(common(nodes_below(*grouped, "b:"), nodes_below(*grouped, "c:")), 0u);
  // Starting a group empties the whole register, so nodes from two groups back cannot be found
  // either.
  EXPECT_EQ(common(nodes_below(*grouped, "a:"), nodes_below(*grouped, "c:")), 0u);
  EXPECT_GT(grouped_bytes.size(), shared_bytes.size());

  // The same keys, in the same order.
  for (const ks::KeySet* set : {&*shared, &*grouped}) {
    const ks::AlwaysMatch all;
    auto stream = set->stream(all);
    std::vector<std::string> got;
    while (auto k = stream.next()) got.emplace_back(*k);
    // Inserted keys are ascending and the stream yields them in byte order, so the two lists can
    // be compared directly.
    EXPECT_EQ(got, keys);
    EXPECT_EQ(set->key_count(), keys.size());
  }
  // Still children first; more nodes, as the groups' suffixes are their own.
  EXPECT_GT(reachable_nodes(*grouped), reachable_nodes(*shared));
}

TEST(KeySetWriter, VersionThreeEndsWithTheChecksumOfEverythingBefore) {
  // The well-known CRC-32C check value. The writer and the test below call the same function, so
  // without an outside number a wrong checksum would agree with itself.
  EXPECT_EQ(hoana::lexicon::crc32c::of(
                std::vector<std::uint8_t>{'1', '2', '3', '4', '5', '6', '7', '8', '9'}),
            0xE3069283u);
  EXPECT_EQ(hoana::lexicon::crc32c::of({}), 0u);
  // Checked in pieces, as an installed key set is.
  EXPECT_EQ(hoana::lexicon::crc32c::of(
                std::vector<std::uint8_t>{'6', '7', '8', '9'},
                hoana::lexicon::crc32c::of(std::vector<std::uint8_t>{'1', '2', '3', '4', '5'})),
            0xE3069283u);

  const std::vector<std::string> keys = {"hanzi:\xE5\x8F\xB0", "tl:tai", "tl:tai5"};
  const auto v3 = build_key_set(keys, KeySetVersion::V3).value();
  const auto v2 = build_key_set(keys, KeySetVersion::V2).value();
  // Holds only because these keys fill enough bytes: a smaller set would be padded in version 2
  // but not in version 3.
  ASSERT_EQ(v3.size(), v2.size() + 4);
  EXPECT_TRUE(std::equal(v2.begin() + 8, v2.end(), v3.begin() + 8));  // all but the version
  auto set = ks::KeySet::from_bytes(v3);
  ASSERT_TRUE(set.has_value());
  // The checksum is added last, so it covers the version, the nodes, the key count and the root
  // address, but not its own four bytes.
  const std::span<const std::uint8_t> body(v3.data(), v3.size() - 4);
  EXPECT_EQ(set->checksum(), hoana::lexicon::crc32c::of(body));
}

// The id has four different bytes, so any other byte order would show. None is zero, which would
// end the literal early.
TEST(DictionaryKey, IsKeyTextSeparatorAndLittleEndianId) {
  EXPECT_EQ(hoana::dictwriter::dictionary_key("tl:a", 0x04030201),
            std::string("tl:a\xFF\x01\x02\x03\x04"));
}

}  // namespace
