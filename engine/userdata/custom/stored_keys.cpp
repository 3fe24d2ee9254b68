/*
 * Packs dictionary entries and their search keys into a few long strings and answers lookups by
 * binary search. Loading starts with add_entry, because add drops a key whose entry id is not yet
 * known. finish then numbers the entries by rank, sorts and merges the keys of each group and
 * discards the loading map. A lookup picks the group for its family and form, finds the first key
 * not below the text, and ranked_rows follows the keys to entry numbers and from those back to
 * rows.
 */
#include "engine/userdata/custom/stored_keys.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>

#include "engine/phonetics/custom_search.h"

namespace hoana::userdata::custom_dictionary {

namespace {

// Characters as SQL's length() counts them in a text: every byte that does not continue one.
std::uint32_t characters(std::string_view text) {
  return static_cast<std::uint32_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so tâi, four bytes long, counts as 3.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The bound the file's prefix range puts above a text: the text followed by U+10FFFF.
constexpr std::string_view kHighest = "\xF4\x8F\xBF\xBF";

}  // namespace

// The last key has no successor and runs to the end of text. With text "kakai" and starts 0 and 2,
// key 0 is "ka" and key 1 is "kai". The view points into text and does not outlive a change to it.
std::string_view StoredKeys::Group::at(std::size_t i) const {
  const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
  return std::string_view(text).substr(starts[i], end - starts[i]);
}

// Needs sorted keys, so it holds only after finish. Keys before low are below the key sought,
// those from high on are not. The result is starts.size() when every key is lower, so callers
// check it before reading.
std::size_t StoredKeys::Group::lower_bound(std::string_view key) const {
  std::size_t low = 0;
  std::size_t high = starts.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (at(middle) < key) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

const StoredKeys::Group* StoredKeys::group(std::string_view family, std::string_view form) const {
  for (const Group& g : groups_) {
    if (g.family == family && g.form == form) return &g;
  }
  return nullptr;
}

// Takes a number given by finish, unchecked. The Han text ends where the next entry's id begins:
// with id "7", reading "a" and a three-byte word, the starts are 0, 1 and 2 and the next entry
// begins at 5.
CustomDictionaryRow StoredKeys::row(std::uint32_t entry) const {
  const std::array<std::uint32_t, 3>& starts = entry_starts_[entry];
  const std::size_t end =
      entry + 1 < entry_starts_.size() ? entry_starts_[entry + 1][0] : entries_.size();
  const std::string_view all(entries_);
  CustomDictionaryRow out;
  out.id = all.substr(starts[0], starts[1] - starts[0]);
  out.roman = all.substr(starts[1], starts[2] - starts[1]);
  out.hanzi = all.substr(starts[2], end - starts[2]);
  return out;
}

void StoredKeys::add_entry(std::string_view id, std::string_view roman, std::string_view hanzi) {
  // Taken before the insertion. An id added twice inserts nothing and keeps its first texts, so
  // the numbers run from 0 without gaps and can index renumbered in finish.
  const auto number = static_cast<std::uint32_t>(added_.size());
  added_.try_emplace(std::string(id), Added{std::string(roman), std::string(hanzi), number});
}

void StoredKeys::add(std::string_view family, std::string_view form, std::string_view key,
                     std::string_view entry_id) {
  const auto entry = added_.find(entry_id);
  if (entry == added_.end()) return;
  // Keys come grouped when read in index order: the last group is the likely one.
  Group* into = nullptr;
  for (auto g = groups_.rbegin(); g != groups_.rend() && into == nullptr; ++g) {
    if (g->family == family && g->form == form) into = &*g;
  }
  if (into == nullptr) {
    into = &groups_.emplace_back(Group{std::string(family), std::string(form), {}, {}, {}, {}});
  }
  // Until finish, entries[i] belongs to the key at starts[i], one for one, with repeats kept and
  // firsts empty.
  into->starts.push_back(static_cast<std::uint32_t>(into->text.size()));
  into->text.append(key);
  into->entries.push_back(entry->second.number);
}

void StoredKeys::finish() {
  // Entries numbered anew in the order a ranking breaks ties in: by reading, then id.
  std::vector<std::pair<std::string_view, const Added*>> order_of_entries;
  order_of_entries.reserve(added_.size());
  for (const auto& [id, added] : added_) order_of_entries.emplace_back(id, &added);
  std::sort(order_of_entries.begin(), order_of_entries.end(), [](const auto& a, const auto& b) {
    if (a.second->roman != b.second->roman) return a.second->roman < b.second->roman;
    return a.first < b.first;
  });
  std::vector<std::uint32_t> renumbered(order_of_entries.size());
  entries_.clear();
  entry_starts_.clear();
  entry_starts_.reserve(order_of_entries.size());
  for (std::size_t i = 0; i < order_of_entries.size(); ++i) {
    const auto& [id, added] = order_of_entries[i];
    // Maps the number given while adding to the final one. If "b" was added before "a", then "a"
    // sorts first, so old number 1 becomes 0 and old 0 becomes 1.
    renumbered[added->number] = static_cast<std::uint32_t>(i);
    std::array<std::uint32_t, 3>& starts = entry_starts_.emplace_back();
    for (std::size_t part = 0; part < starts.size(); ++part) {
      starts[part] = static_cast<std::uint32_t>(entries_.size());
      entries_.append(part == 0 ? id : part == 1 ? added->roman : added->hanzi);
    }
  }
  entries_.shrink_to_fit();
  for (Group& g : groups_) {
    // Comes before the sort, which orders equal keys by these final numbers and so brings repeats
    // of a key and entry side by side.
    for (std::uint32_t& entry : g.entries) entry = renumbered[entry];
    // Read in index order the keys are sorted already; then only repeats go.
    std::vector<std::uint32_t> order(g.starts.size());
    std::iota(order.begin(), order.end(), 0U);
    const auto below = [&](std::uint32_t a, std::uint32_t b) {
      const std::string_view key_a = g.at(a);
      const std::string_view key_b = g.at(b);
      return key_a != key_b ? key_a < key_b : g.entries[a] < g.entries[b];
    };
    if (!std::is_sorted(order.begin(), order.end(), below)) {
      std::sort(order.begin(), order.end(), below);
    }
    std::string text;
    std::vector<std::uint32_t> starts;
    std::vector<std::uint32_t> firsts;
    std::vector<std::uint32_t> entries;
    // The sorted pairs (ka, 2), (ka, 2), (ka, 5), (kai, 1) give text "kakai", starts 0 and 2,
    // firsts 0, 2 and 3, and entries 2, 5 and 1.
    for (std::size_t i = 0; i < order.size(); ++i) {
      const std::string_view key = g.at(order[i]);
      const bool repeated = i > 0 && key == g.at(order[i - 1]);
      if (!repeated) {
        starts.push_back(static_cast<std::uint32_t>(text.size()));
        firsts.push_back(static_cast<std::uint32_t>(entries.size()));
        text.append(key);
      }
      const std::uint32_t entry = g.entries[order[i]];
      // A new key always takes its entry, even when the key before it ended with the same one.
      // Only a repeat within one key is dropped.
      if (!repeated || entries.back() != entry) entries.push_back(entry);
    }
    // Closes the last key's range, so that firsts[key + 1] exists for every key.
    firsts.push_back(static_cast<std::uint32_t>(entries.size()));
    text.shrink_to_fit();
    starts.shrink_to_fit();
    entries.shrink_to_fit();
    // Replaced only now, because g.at read the old text and starts throughout the loop.
    g.text = std::move(text);
    g.starts = std::move(starts);
    g.firsts = std::move(firsts);
    g.entries = std::move(entries);
  }
  // Cleared last: order_of_entries holds views and pointers into this map.
  added_ = {};
}

bool StoredKeys::any_beginning(std::string_view family, std::string_view form,
                               std::string_view prefix) const {
  const Group* g = group(family, form);
  if (g == nullptr) return false;
  // A key beginning with the prefix cannot sort below it, and no other key can sort between the
  // two, so looking at this one key settles it. An empty prefix matches as soon as the group has a
  // key.
  const std::size_t at = g->lower_bound(prefix);
  return at < g->starts.size() && g->at(at).starts_with(prefix);
}

bool StoredKeys::contains(std::string_view family, std::string_view form,
                          std::string_view key) const {
  const Group* g = group(family, form);
  if (g == nullptr) return false;
  const std::size_t at = g->lower_bound(key);
  return at < g->starts.size() && g->at(at) == key;
}

std::vector<CustomDictionaryRow> StoredKeys::ranked_rows(std::string_view family,
                                                         std::string_view form,
                                                         std::string_view text,
                                                         std::int64_t limit) const {
  if (limit == 0) return {};
  // Every (length, entry) the text reaches, as one number that sorts as the ranking does: an
  // entry's first pair in that order holds its shortest key. A short prefix reaches thousands.
  std::vector<std::uint64_t> reached;
  const auto file = [&](const Group& g, std::size_t key, std::uint32_t length) {
    for (std::uint32_t i = g.firsts[key]; i < g.firsts[key + 1]; ++i) {
      // Length 3 with entry 7 sorts before length 4 with entry 0, as the length fills the upper
      // half.
      reached.push_back(std::uint64_t{length} << 32 | g.entries[i]);
    }
  };
  if (const Group* g = group(family, form)) {
    const std::string above = std::string(text).append(kHighest);
    for (std::size_t key = g->lower_bound(text); key < g->starts.size(); ++key) {
      const std::string_view stored = g->at(key);
      if (!stored.starts_with(text) || stored >= above) break;
      file(*g, key, characters(stored));
    }
  }
  if (const Group* g = group(family, phonetics::custom_search::kFormAbbrev)) {
    const std::size_t key = g->lower_bound(text);
    if (key < g->starts.size() && g->at(key) == text) file(*g, key, characters(text));
  }
  const std::size_t most = limit < 0 ? reached.size() : static_cast<std::size_t>(limit);
  std::vector<std::uint32_t> chosen;
  std::vector<bool> taken;
  // Takes the entries of the first `count` pairs (sorted) in order, each once.
  const auto take = [&](std::size_t count) {
    chosen.clear();
    taken.assign(entry_starts_.size(), false);
    for (std::size_t i = 0; i < count && chosen.size() < most; ++i) {
      // The narrowing drops the length and keeps the entry number.
      const auto entry = static_cast<std::uint32_t>(reached[i]);
      if (taken[entry]) continue;
      taken[entry] = true;
      chosen.push_back(entry);
    }
  };
  const auto rows = [&] {
    std::vector<CustomDictionaryRow> out;
    out.reserve(chosen.size());
    for (const std::uint32_t entry : chosen) out.push_back(row(entry));
    return out;
  };
  // The best pairs usually hold `most` entries of their own: sort those alone first.
  const std::size_t head = std::min(reached.size(), 2 * most + 8);
  if (head < reached.size()) {
    // Moves the smallest pairs to the front, unordered, so that only those need sorting. A limit
    // of 10 looks at 28 pairs.
    std::nth_element(reached.begin(), reached.begin() + static_cast<std::ptrdiff_t>(head),
                     reached.end());
    std::sort(reached.begin(), reached.begin() + static_cast<std::ptrdiff_t>(head));
    take(head);
    // Every pair left out sorts after these, so it could not change a full result. If repeated
    // entries left too few, everything is sorted and taken afresh.
    if (chosen.size() == most) return rows();
  }
  std::sort(reached.begin(), reached.end());
  take(reached.size());
  return rows();
}

std::size_t StoredKeys::size() const {
  std::size_t count = 0;
  // A key filed under two forms counts once for each.
  for (const Group& g : groups_) count += g.starts.size();
  return count;
}

}  // namespace hoana::userdata::custom_dictionary
