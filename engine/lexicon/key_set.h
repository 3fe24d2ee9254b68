// Finite-state key sets: sorted sets of byte strings stored as a minimal acyclic automaton and
// read in place. Nothing is loaded up front; membership and scans decode the nodes their walk
// reaches, and every byte they read is checked against the node area first.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lexicon/bytes.h"
#include "engine/lexicon/error.h"
#include "engine/lexicon/mapped_file.h"

namespace hoana::lexicon::key_set {

using Address = std::uint64_t;

inline constexpr std::size_t kHeaderSize = 16;
inline constexpr std::size_t kFooterSize = 16;
inline constexpr std::size_t kChecksumSize = 4;
inline constexpr std::size_t kMinFileSize = kHeaderSize + kFooterSize + kChecksumSize;
// Nodes with more transitions than this carry a 256-byte input index from version 2 on.
inline constexpr std::uint32_t kIndexThreshold = 32;
// Address 0 is the empty final node: no transitions, ends a key.
inline constexpr Address kEmptyFinal = 0;

// The 63 input bytes that the one-transition kinds can name by a 6-bit index (1-based).
inline constexpr std::string_view kCommonInputs =
    "te/oasripcnw.hlm-du012g=:bf3y5&_4v9678k%?xCDASFIBEjPTzRNM+LOqHG";
static_assert(kCommonInputs.size() == 63 && kCommonInputs[24] == ':');

// The common-input index of a byte (1 to 63), 0 when it has none.
constexpr std::uint8_t common_input_index(std::uint8_t input) {
  for (std::size_t i = 0; i < kCommonInputs.size(); ++i) {
    if (static_cast<std::uint8_t>(kCommonInputs[i]) == input)
      return static_cast<std::uint8_t>(i + 1);
  }
  return 0;
}

enum class NodeKind : std::uint8_t { EmptyFinal, OneTransNext, OneTrans, AnyTrans, Malformed };

// One decoded node. A malformed node (bytes outside the node area, impossible widths) reads
// as a dead end: no transitions, not final.
struct Node {
  NodeKind kind = NodeKind::Malformed;
  bool is_final = false;
  std::uint32_t ntrans = 0;
  Address low = 0;  // offset of the node's lowest byte
  std::uint8_t address_width = 0;
  // OneTransNext / OneTrans: the transition itself.
  std::uint8_t input = 0;
  Address target = 0;
  // AnyTrans: offsets of the lowest input byte, the lowest address byte and of the index.
  Address inputs_low = 0;
  Address addresses_low = 0;
  std::optional<Address> index_low;
};

struct Transition {
  std::uint8_t input;
  Address target;
};

// The node area of a set: where nodes may lie, and the version that decides the index.
class NodeArea {
 public:
  NodeArea() = default;
  // Nodes lie in [kHeaderSize, end) of bytes.
  NodeArea(std::span<const std::uint8_t> bytes, std::uint64_t version, std::uint64_t end)
      : data_(bytes.data()), end_(end), version_(version) {}

  inline Node node(Address address) const;
  inline Transition transition(const Node& node, std::uint32_t i) const;
  // The input byte of transition i alone, without decoding its target.
  inline std::uint8_t input(const Node& node, std::uint32_t i) const;
  // The number of the transition on input, or nullopt.
  inline std::optional<std::uint32_t> find(const Node& node, std::uint8_t input) const;

 private:
  // The target of a delta stored in a node whose lowest byte is at low; kEmptyFinal for 0, and
  // an address outside the area (decoding as malformed) when the delta reaches below it.
  static Address target_of(Address low, std::uint64_t delta) {
    if (delta == 0) return kEmptyFinal;
    return delta <= low ? low - delta : Address{1};
  }

  const std::uint8_t* data_ = nullptr;
  std::uint64_t end_ = 0;
  std::uint64_t version_ = 0;
};

// A scan filter: a start state, accept(state, byte), is_match(state), can_match(state).
template <typename A>
concept Automaton = requires(const A& a, const typename A::State& s, std::uint8_t b) {
  { a.start() } -> std::convertible_to<typename A::State>;
  { a.accept(s, b) } -> std::convertible_to<typename A::State>;
  { a.is_match(s) } -> std::convertible_to<bool>;
  { a.can_match(s) } -> std::convertible_to<bool>;
};

struct AlwaysMatch {
  struct State {};
  State start() const { return {}; }
  State accept(State, std::uint8_t) const { return {}; }
  bool is_match(State) const { return true; }
  bool can_match(State) const { return true; }
};

// The least text greater than every text that begins with text: trailing 0xFF bytes dropped,
// the last remaining byte plus one. A text of 0xFF bytes only has none.
std::optional<std::string> successor(std::string_view text);

// Scan bounds: lower inclusive (empty = from the first key), upper exclusive (none = to the end).
struct Range {
  std::string lower;
  std::optional<std::string> upper;
};

class KeySet;

// The keys of a set within a range that an automaton accepts, in ascending byte order. Holds
// references to the set and the automaton; both must outlive it.
template <Automaton A>
class Stream {
 public:
  Stream(const KeySet& set, const A& automaton, Range range);
  // The next key (valid until the next call), or nullopt at the end.
  std::optional<std::string_view> next();

 private:
  struct Frame {
    Node node;
    typename A::State state;
    std::uint32_t next = 0;   // next transition to follow
    std::uint32_t depth = 0;  // length of the key at this node
    int prev_input = -1;      // input of the last transition followed
    bool at_lower = false;    // key so far equals the lower bound's first depth bytes
    bool at_upper = false;    // key so far equals the upper bound's first depth bytes
    bool emit = false;        // the key so far is still to be yielded
  };
  void push(const Node& node, typename A::State state, std::uint32_t depth, bool at_lower,
            bool at_upper);

  const KeySet& set_;
  const A& automaton_;
  Range range_;
  std::vector<Frame> stack_;
  std::string key_;
  std::uint64_t yielded_ = 0;
};

// Whether opening a set checks its checksum (when it has one) before handing it out, or leaves
// that to a ChecksumCheck of the caller's. The readers are safe on any bytes; a file cut short or
// changed just answers wrongly until the check finds it.
enum class Checksum { CheckedAtOpen, LeftToCaller };

class KeySet {
 public:
  // Maps the file and applies the acceptance rule; a bad file is InvalidFormat
  // "fst load `path`: reason".
  static std::expected<KeySet, error::LexiconError> open(
      const std::filesystem::path& path, Checksum checksum = Checksum::CheckedAtOpen);
  // Reads bytes that the caller keeps alive for the set's life (tests and fuzzing).
  static std::expected<KeySet, error::LexiconError> from_bytes(std::span<const std::uint8_t> bytes);

  bool contains(std::string_view key) const;
  // The lengths n (1 to 63) at which prefix followed by the first n bytes of text is a key, as
  // bit n: one walk answers what contains() would for every such stretch.
  std::uint64_t key_lengths_after(std::string_view prefix, std::string_view text) const;

  // The stream refers to the automaton, which must outlive it (hence no temporaries).
  template <Automaton A>
  Stream<A> stream(const A& automaton, Range range = {}) const {
    return Stream<A>(*this, automaton, std::move(range));
  }
  template <Automaton A>
  Stream<A> stream(const A&& automaton, Range range = {}) const = delete;

  std::uint64_t version() const { return version_; }
  std::uint64_t type() const { return type_; }
  std::uint64_t key_count() const { return key_count_; }
  Address root_address() const { return root_; }
  std::optional<std::uint32_t> checksum() const { return checksum_; }
  const NodeArea& area() const { return area_; }
  Node root() const { return area_.node(root_); }
  // The map of the file; empty for a set read from bytes.
  const mmap_host::MmapHandle& mapping() const { return file_.map; }

 private:
  explicit KeySet(mapped_file::MappedFile file) : file_(std::move(file)) {}
  static std::expected<KeySet, error::LexiconError> parse(mapped_file::MappedFile file);

  friend class ChecksumCheck;

  mapped_file::MappedFile file_;
  NodeArea area_;
  std::uint64_t version_ = 0;
  std::uint64_t type_ = 0;
  std::uint64_t key_count_ = 0;
  Address root_ = 0;
  std::optional<std::uint32_t> checksum_;
};

// The check of a set's checksum a piece at a time, each piece taken out of the process once
// checked (the whole file resident at once would be the process's highest mark, above anything
// typing needs), so that a caller can let go of the set between pieces.
class ChecksumCheck {
 public:
  // Checks the next piece of set, the set of every earlier call; false once nothing is left (at
  // once for a set without a checksum).
  bool next(const KeySet& set);
  // Once next gave false: InvalidFormat "fst load `path`: checksum mismatch (stored …, computed
  // …)" when the file is not the one written.
  std::optional<error::LexiconError> failure(const KeySet& set) const;

 private:
  std::size_t checked_ = 0;
  std::uint32_t computed_ = 0;
};

// ---- node decoding -------------------------------------------------------------------------

inline Node NodeArea::node(Address a) const {
  Node n;
  if (a == kEmptyFinal) {
    n.kind = NodeKind::EmptyFinal;
    n.is_final = true;
    return n;
  }
  if (a < kHeaderSize || a >= end_) return n;
  // room(k): the k bytes below the state byte lie inside the area.
  const auto room = [&](std::uint64_t k) { return k <= a - kHeaderSize; };
  const std::uint8_t state = data_[a];
  switch (state >> 6) {
    case 0b11: {  // OneTransNext
      const std::uint8_t common = state & 0x3F;
      const std::uint64_t input_len = common == 0 ? 1 : 0;
      // The target is the byte below the node, which must itself lie in the area.
      if (!room(input_len + 1)) return n;
      n.kind = NodeKind::OneTransNext;
      n.ntrans = 1;
      n.input = common == 0 ? data_[a - 1] : static_cast<std::uint8_t>(kCommonInputs[common - 1]);
      n.low = a - input_len;
      n.target = n.low - 1;
      return n;
    }
    case 0b10: {  // OneTrans
      const std::uint8_t common = state & 0x3F;
      const std::uint64_t input_len = common == 0 ? 1 : 0;
      if (!room(input_len + 1)) return n;
      const std::uint8_t sizes = data_[a - input_len - 1];
      const std::uint8_t tsize = sizes >> 4;
      const std::uint8_t osize = sizes & 0x0F;
      if (tsize == 0 || tsize > 8 || osize > 8 || !room(input_len + 1 + tsize + osize)) return n;
      n.kind = NodeKind::OneTrans;
      n.ntrans = 1;
      n.input = common == 0 ? data_[a - 1] : static_cast<std::uint8_t>(kCommonInputs[common - 1]);
      n.address_width = tsize;
      n.low = a - input_len - 1 - tsize - osize;
      n.target = target_of(n.low, bytes::load_uint(data_ + a - input_len - 1 - tsize, tsize));
      return n;
    }
    default: {  // AnyTrans
      std::uint32_t ntrans = state & 0x3F;
      std::uint64_t count_len = 0;
      if (ntrans == 0) {
        if (!room(1)) return n;
        ntrans = data_[a - 1] == 1 ? 256 : data_[a - 1];
        count_len = 1;
      }
      if (!room(count_len + 1)) return n;
      const std::uint8_t sizes = data_[a - count_len - 1];
      const std::uint8_t tsize = sizes >> 4;
      const std::uint8_t osize = sizes & 0x0F;
      if (osize > 8 || tsize > 8 || (tsize == 0 && ntrans > 0)) return n;
      const bool is_final = (state & 0x40) != 0;
      const std::uint64_t index_len = version_ >= 2 && ntrans > kIndexThreshold ? 256 : 0;
      const std::uint64_t below = count_len + 1 + index_len + ntrans +
                                  std::uint64_t{ntrans} * tsize + std::uint64_t{ntrans} * osize +
                                  (is_final ? osize : 0);
      if (!room(below)) return n;
      n.kind = NodeKind::AnyTrans;
      n.is_final = is_final;
      n.ntrans = ntrans;
      n.address_width = tsize;
      n.low = a - below;
      const Address top = a - count_len - 1;  // the pack-size byte
      if (index_len > 0) n.index_low = top - 256;
      n.inputs_low = top - index_len - ntrans;
      n.addresses_low = n.inputs_low - std::uint64_t{ntrans} * tsize;
      return n;
    }
  }
}

inline Transition NodeArea::transition(const Node& n, std::uint32_t i) const {
  if (n.kind != NodeKind::AnyTrans) return {n.input, n.target};
  // Transition 0 sits highest in both the input and the address fields.
  const std::uint8_t input = data_[n.inputs_low + (n.ntrans - 1 - i)];
  const Address at = n.addresses_low + std::uint64_t{n.ntrans - 1 - i} * n.address_width;
  return {input, target_of(n.low, bytes::load_uint(data_ + at, n.address_width))};
}

inline std::uint8_t NodeArea::input(const Node& n, std::uint32_t i) const {
  if (n.kind != NodeKind::AnyTrans) return n.input;
  return data_[n.inputs_low + (n.ntrans - 1 - i)];
}

inline std::optional<std::uint32_t> NodeArea::find(const Node& n, std::uint8_t input) const {
  switch (n.kind) {
    case NodeKind::OneTransNext:
    case NodeKind::OneTrans:
      if (n.input == input) return 0;
      return std::nullopt;
    case NodeKind::AnyTrans: {
      if (n.index_low) {
        const std::uint32_t i = data_[*n.index_low + input];
        if (i < n.ntrans) return i;
        return std::nullopt;
      }
      const void* hit = std::memchr(data_ + n.inputs_low, input, n.ntrans);
      if (hit == nullptr) return std::nullopt;
      const auto pos = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(hit) -
                                                  (data_ + n.inputs_low));
      return n.ntrans - 1 - pos;
    }
    default:
      return std::nullopt;
  }
}

// ---- scanning ------------------------------------------------------------------------------

template <Automaton A>
Stream<A>::Stream(const KeySet& set, const A& automaton, Range range)
    : set_(set), automaton_(automaton), range_(std::move(range)) {
  if (range_.upper && range_.upper->empty()) return;  // nothing is below the empty text
  auto state = automaton_.start();
  if (!automaton_.can_match(state)) return;
  push(set_.root(), std::move(state), 0, !range_.lower.empty(), range_.upper.has_value());
}

template <Automaton A>
void Stream<A>::push(const Node& node, typename A::State state, std::uint32_t depth, bool at_lower,
                     bool at_upper) {
  Frame f{node, std::move(state)};
  f.depth = depth;
  f.at_lower = at_lower;
  f.at_upper = at_upper;
  // Along the lower bound only the key equal to it counts, and only transitions not below it.
  const bool lower_done = !at_lower || depth == range_.lower.size();
  f.emit = node.is_final && lower_done && automaton_.is_match(f.state);
  if (!lower_done) {
    const auto bound = static_cast<std::uint8_t>(range_.lower[depth]);
    const NodeArea& area = set_.area();
    while (f.next < node.ntrans && area.input(node, f.next) < bound) ++f.next;
  }
  stack_.push_back(std::move(f));
}

template <Automaton A>
std::optional<std::string_view> Stream<A>::next() {
  const NodeArea& area = set_.area();
  while (!stack_.empty()) {
    Frame& f = stack_.back();
    if (f.emit) {
      f.emit = false;
      // A sound set never yields more keys than it holds; a corrupt one stops there.
      if (++yielded_ > set_.key_count()) break;
      return std::string_view(key_.data(), f.depth);
    }
    if (f.next >= f.node.ntrans) {
      stack_.pop_back();
      continue;
    }
    const Transition t = area.transition(f.node, f.next++);
    // Inputs ascend in a sound node. Enforcing it keeps the keys of a damaged file in order
    // and inside the range, which callers resuming a scan at a later bound rely on.
    if (t.input <= f.prev_input) {
      f.next = f.node.ntrans;
      continue;
    }
    f.prev_input = t.input;
    const std::uint32_t depth = f.depth;
    const bool at_lower = f.at_lower && depth < range_.lower.size() &&
                          t.input == static_cast<std::uint8_t>(range_.lower[depth]);
    bool at_upper = false;
    if (f.at_upper) {
      const std::string& upper = *range_.upper;
      const auto bound = static_cast<std::uint8_t>(upper[depth]);
      // Keys come in ascending order: the first one at or past the bound ends the scan.
      if (t.input > bound || (t.input == bound && depth + 1 == upper.size())) break;
      at_upper = t.input == bound;
    }
    auto state = automaton_.accept(f.state, t.input);
    if (!automaton_.can_match(state)) continue;
    key_.resize(depth);
    key_.push_back(static_cast<char>(t.input));
    push(area.node(t.target), std::move(state), depth + 1, at_lower, at_upper);
  }
  stack_.clear();
  return std::nullopt;
}

}  // namespace hoana::lexicon::key_set
