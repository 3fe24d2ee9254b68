// The nodes of a key set below a prefix, for tests of how a writer lays out and shares them.
#pragma once

#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "engine/lexicon/key_set.h"

namespace hoana::lexicon::testing {

// The nodes reachable from the node after `prefix`, the empty final node left out; none when
// no key starts with it.
inline std::set<key_set::Address> nodes_below(const key_set::KeySet& set, std::string_view prefix) {
  key_set::Node node = set.root();
  key_set::Address at = set.root_address();
  for (const char c : prefix) {
    const auto i = set.area().find(node, static_cast<std::uint8_t>(c));
    if (!i) return {};
    at = set.area().transition(node, *i).target;
    node = set.area().node(at);
  }
  std::set<key_set::Address> seen{at};
  std::vector<key_set::Address> todo{at};
  while (!todo.empty()) {
    const key_set::Node n = set.area().node(todo.back());
    todo.pop_back();
    for (std::uint32_t i = 0; i < n.ntrans; ++i) {
      const key_set::Address t = set.area().transition(n, i).target;
      if (t != key_set::kEmptyFinal && seen.insert(t).second) todo.push_back(t);
    }
  }
  return seen;
}

}  // namespace hoana::lexicon::testing
