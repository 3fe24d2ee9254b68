// Two scan filters as one, for tests that check a scan against a filtered list of keys.
#pragma once

#include <cstdint>

#include "engine/lexicon/key_set.h"

namespace hoana::lexicon::testing {

// Both automata at once: a key must be accepted by both. Holds references; both must outlive it.
template <key_set::Automaton A, key_set::Automaton B>
class Intersection {
 public:
  struct State {
    typename A::State a;
    typename B::State b;
  };
  Intersection(const A& a, const B& b) : a_(a), b_(b) {}
  State start() const { return {a_.start(), b_.start()}; }
  State accept(const State& s, std::uint8_t byte) const {
    return {a_.accept(s.a, byte), b_.accept(s.b, byte)};
  }
  bool is_match(const State& s) const { return a_.is_match(s.a) && b_.is_match(s.b); }
  bool can_match(const State& s) const { return a_.can_match(s.a) && b_.can_match(s.b); }

 private:
  const A& a_;
  const B& b_;
};

}  // namespace hoana::lexicon::testing
