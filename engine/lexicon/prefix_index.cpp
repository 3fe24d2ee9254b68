#include "engine/lexicon/prefix_index.h"

#include <algorithm>
#include <array>
#include <string>
#include <tuple>

#include "engine/lexicon/bytes.h"
#include "engine/lexicon/tps_pattern.h"
#include "engine/text/utf8.h"

namespace hoana::lexicon::prefix_index {
namespace {

using key_set::AlwaysMatch;
using key_set::Automaton;
using key_set::KeySet;
using key_set::Range;

// Separator and record id that end every key.
constexpr std::size_t kIdSuffix = 5;

std::uint32_t id_of(std::string_view key) {
  return bytes::load_u32(reinterpret_cast<const std::uint8_t*>(key.data() + key.size() - 4));
}

bool all_ff(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<std::uint8_t>(c) == 0xFF; });
}

// The keys below a key text's separator: four id bytes, then a final node. Calls on_id(id) for
// each in key order while it returns true; budget counts down the keys a sound set could still
// hold, so that a damaged one cannot make the walk run on. Returns false once on_id asked to
// stop.
template <Automaton A, typename OnId>
bool visit_id_keys(const key_set::NodeArea& area, const key_set::Node& node, const A& automaton,
                   const typename A::State& state, std::uint64_t& budget,
                   std::array<std::uint8_t, 4>& id, std::size_t depth, OnId& on_id) {
  if (depth == 4) {
    if (!node.is_final || !automaton.is_match(state) || budget == 0) return true;
    --budget;
    return on_id(bytes::load_u32(id.data()));
  }
  int prev_input = -1;
  for (std::uint32_t t = 0; t < node.ntrans; ++t) {
    const key_set::Transition tr = area.transition(node, t);
    // Inputs ascend in a sound node; a damaged one is read only up to where they stop.
    if (tr.input <= prev_input) break;
    prev_input = tr.input;
    auto s = automaton.accept(state, tr.input);
    if (!automaton.can_match(s)) continue;
    id[depth] = tr.input;
    if (!visit_id_keys(area, area.node(tr.target), automaton, s, budget, id, depth + 1, on_id)) {
      return false;
    }
  }
  return true;
}

// Whether a scan may stop in the middle of the length that reaches its limit: it may when the
// keys of one length are wanted in key order, which is the order they are visited in.
enum class LastLength : std::uint8_t { Whole, CutAtLimit };

// Visits the keys that begin with start and that automaton accepts, shortest key text first
// and in key order within one length, for key texts of at least min_text_len bytes; stops
// after the first length that brings the number filed to limit (or at limit itself, with
// CutAtLimit). This is the order of a scan in length bands that stops after the band reaching
// limit, cut at limit, without walking the longer keys of the subtree: the walk goes level by
// level over the key texts, and at each level only the separator 0xFF and the four id bytes
// below it are read for the ids.
// on_entry(key_text, id) is called for each key whose key text is UTF-8 and returns whether it
// filed an entry; a key text that is not UTF-8 is skipped with all its ids.
template <Automaton A, typename OnEntry>
void scan_shortest_first(const KeySet& set, std::string_view start, std::size_t min_text_len,
                         const A& automaton, std::size_t limit, LastLength last_length,
                         OnEntry&& on_entry) {
  using State = typename A::State;
  // Addresses rather than decoded nodes: a level can hold a thousand entries, and small
  // entries keep a lookup's memory in a few pages.
  struct Entry {
    key_set::Address address;
    State state;
  };
  const key_set::NodeArea& area = set.area();
  State state = automaton.start();
  if (!automaton.can_match(state)) return;
  key_set::Address address = set.root_address();
  for (const char c : start) {
    const key_set::Node node = area.node(address);
    const auto byte = static_cast<std::uint8_t>(c);
    // A key text never holds the separator.
    if (byte == 0xFF) return;
    const auto i = area.find(node, byte);
    if (!i) return;
    state = automaton.accept(state, byte);
    if (!automaton.can_match(state)) return;
    address = area.transition(node, *i).target;
  }

  // Entries of one level and their key texts, all of the same width, back to back.
  std::vector<Entry> level{{address, std::move(state)}};
  std::string texts(start);
  std::size_t width = start.size();
  std::vector<Entry> next_level;
  std::string next_texts;
  std::size_t filed = 0;
  std::uint64_t budget = set.key_count();
  std::array<std::uint8_t, 4> id_bytes{};
  const bool cut = last_length == LastLength::CutAtLimit;
  std::string_view text;
  auto file = [&](std::uint32_t id) {
    if (on_entry(text, id)) ++filed;
    return !(cut && filed >= limit);
  };

  // One pass over each level: an entry's node is decoded once, for its children and for the
  // separator below it, which sorts last among its inputs.
  while (!level.empty()) {
    const bool files = width >= min_text_len;
    next_level.clear();
    next_texts.clear();
    for (std::size_t e = 0; e < level.size(); ++e) {
      const Entry& entry = level[e];
      const key_set::Node node = area.node(entry.address);
      int prev_input = -1;
      for (std::uint32_t t = 0; t < node.ntrans; ++t) {
        const key_set::Transition tr = area.transition(node, t);
        // Inputs ascend in a sound node; a damaged one is read only up to where they stop, and
        // its ids only when they ascend to the end.
        if (tr.input <= prev_input) break;
        prev_input = tr.input;
        if (tr.input == 0xFF) {
          if (!files || t + 1 != node.ntrans) break;
          text = std::string_view(texts.data() + e * width, width);
          if (!text::utf8::is_valid(text)) break;
          State after = automaton.accept(entry.state, 0xFF);
          if (!automaton.can_match(after)) break;
          if (!visit_id_keys(area, area.node(tr.target), automaton, after, budget, id_bytes, 0,
                             file)) {
            return;
          }
          break;
        }
        State s = automaton.accept(entry.state, tr.input);
        if (!automaton.can_match(s)) continue;
        next_level.push_back({tr.target, std::move(s)});
        next_texts.append(texts, e * width, width);
        next_texts.push_back(static_cast<char>(tr.input));
      }
    }
    if (filed >= limit) return;
    // A sound set has no more key texts of one length than keys.
    if (next_level.size() > set.key_count()) return;
    level.swap(next_level);
    texts.swap(next_texts);
    ++width;
  }
}

// The keys of key's namespace: from its text before the first ":" (all of it without one) and a
// colon, up to the successor of that.
Range namespace_range(std::string_view key) {
  std::string ns(key.substr(0, key.find(':')));
  ns.push_back(':');
  auto upper = key_set::successor(ns);
  return {std::move(ns), std::move(upper)};
}

}  // namespace

std::expected<PrefixIndex, error::LexiconError> PrefixIndex::open(const std::filesystem::path& path,
                                                                  key_set::Checksum checksum) {
  auto set = KeySet::open(path, checksum);
  if (!set) return std::unexpected(set.error());
  return PrefixIndex(std::move(*set));
}

std::expected<PrefixIndex, error::LexiconError> PrefixIndex::from_bytes(
    std::span<const std::uint8_t> bytes) {
  auto set = KeySet::from_bytes(bytes);
  if (!set) return std::unexpected(set.error());
  return PrefixIndex(std::move(*set));
}

std::vector<std::uint32_t> PrefixIndex::lookup_exact(std::string_view key) const {
  std::vector<std::uint32_t> ids;
  if (key.empty() || all_ff(key)) return ids;
  // Straight down to the separator, then the four id bytes below it.
  const key_set::NodeArea& area = set_.area();
  key_set::Node node = set_.root();
  const auto step = [&](std::uint8_t byte) {
    const auto i = area.find(node, byte);
    if (!i) return false;
    node = area.node(area.transition(node, *i).target);
    return true;
  };
  for (const char c : key) {
    if (!step(static_cast<std::uint8_t>(c))) return ids;
  }
  if (!step(0xFF)) return ids;
  const AlwaysMatch all;
  std::uint64_t budget = set_.key_count();
  std::array<std::uint8_t, 4> id{};
  auto keep = [&](std::uint32_t found) {
    ids.push_back(found);
    return true;
  };
  visit_id_keys(area, node, all, AlwaysMatch::State{}, budget, id, 0, keep);
  return ids;
}

std::vector<std::uint32_t> PrefixIndex::lookup_prefix(std::string_view prefix) const {
  std::vector<std::uint32_t> ids;
  if (prefix.empty()) return ids;
  Range range{std::string(prefix), key_set::successor(prefix)};
  const AlwaysMatch all;
  auto stream = set_.stream(all, std::move(range));
  while (auto k = stream.next()) {
    if (k->size() >= prefix.size() + kIdSuffix) ids.push_back(id_of(*k));
  }
  return ids;
}

std::vector<std::uint32_t> PrefixIndex::lookup_prefix_shortest_first(std::string_view prefix,
                                                                     std::size_t limit) const {
  std::vector<std::uint32_t> ids;
  if (prefix.empty() || limit == 0) return ids;
  // Filed shortest first and in key order already: the order wanted.
  scan_shortest_first(set_, prefix, prefix.size(), AlwaysMatch{}, limit, LastLength::CutAtLimit,
                      [&](std::string_view, std::uint32_t id) {
                        ids.push_back(id);
                        return true;
                      });
  return ids;
}

std::vector<TpsExactHit> PrefixIndex::lookup_exact_tps_readings(
    std::string_view key, std::span<const std::size_t> restricted_offsets) const {
  std::vector<TpsExactHit> hits;
  if (!tps_pattern::has_ambiguous_symbol(key)) {
    for (const std::uint32_t id : lookup_exact(key)) hits.push_back({std::string(key), id, 0});
    return hits;
  }
  const tps_pattern::TpsKeyPattern pattern(key, tps_pattern::PatternMode::ExactWithId,
                                           restricted_offsets);
  auto stream = set_.stream(pattern, namespace_range(key));
  while (auto k = stream.next()) {
    if (k->size() < kIdSuffix) continue;
    const std::string_view text = k->substr(0, k->size() - kIdSuffix);
    if (!text::utf8::is_valid(text)) continue;
    hits.push_back({std::string(text), id_of(*k), tps_pattern::substitution_count(key, text)});
  }
  std::stable_sort(hits.begin(), hits.end(), [](const TpsExactHit& a, const TpsExactHit& b) {
    return a.substitutions < b.substitutions;
  });
  return hits;
}

std::vector<TpsPrefixHit> PrefixIndex::lookup_prefix_shortest_first_tps_readings(
    std::string_view prefix, std::size_t limit) const {
  // A key text usually has several ids: its text and substitution count are kept once.
  struct Text {
    std::string text;
    std::uint32_t substitutions;
  };
  struct Filed {
    std::uint32_t text_len;
    std::uint32_t substitutions;
    std::uint32_t text;  // index into texts
    std::uint32_t id;
  };
  if (prefix.empty() || limit == 0) return {};
  std::vector<Text> texts;
  std::vector<Filed> filed;
  const tps_pattern::TpsKeyPattern pattern(prefix, tps_pattern::PatternMode::Prefix);
  const std::string_view ns = prefix.substr(0, prefix.find(':'));
  const std::string start = std::string(ns) + ':';
  scan_shortest_first(
      set_, start, prefix.size(), pattern, limit, LastLength::Whole,
      [&](std::string_view text, std::uint32_t id) {
        if (texts.empty() || texts.back().text != text) {
          texts.push_back({std::string(text), tps_pattern::substitution_count(prefix, text)});
        }
        filed.push_back({static_cast<std::uint32_t>(text.size()), texts.back().substitutions,
                         static_cast<std::uint32_t>(texts.size() - 1), id});
        return true;
      });
  std::stable_sort(filed.begin(), filed.end(), [](const Filed& a, const Filed& b) {
    return std::tie(a.text_len, a.substitutions) < std::tie(b.text_len, b.substitutions);
  });
  std::vector<TpsPrefixHit> hits;
  hits.reserve(std::min(limit, filed.size()));
  for (std::size_t i = 0; i < filed.size() && i < limit; ++i) {
    hits.push_back({texts[filed[i].text].text, filed[i].id});
  }
  return hits;
}

}  // namespace hoana::lexicon::prefix_index
