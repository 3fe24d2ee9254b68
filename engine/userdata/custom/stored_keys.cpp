#include "engine/userdata/custom/stored_keys.h"

#include <algorithm>
#include <numeric>

namespace hoana::userdata::custom_dictionary {

std::string_view StoredKeys::Group::at(std::size_t i) const {
  const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
  return std::string_view(text).substr(starts[i], end - starts[i]);
}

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

void StoredKeys::add(std::string_view family, std::string_view form, std::string_view key) {
  // Keys come grouped when read in index order: the last group is the likely one.
  Group* into = nullptr;
  for (auto g = groups_.rbegin(); g != groups_.rend() && into == nullptr; ++g) {
    if (g->family == family && g->form == form) into = &*g;
  }
  if (into == nullptr)
    into = &groups_.emplace_back(Group{std::string(family), std::string(form), {}, {}});
  into->starts.push_back(static_cast<std::uint32_t>(into->text.size()));
  into->text.append(key);
}

void StoredKeys::finish() {
  for (Group& g : groups_) {
    // Read in index order the keys are sorted already; then only repeats go.
    std::vector<std::uint32_t> order(g.starts.size());
    std::iota(order.begin(), order.end(), 0U);
    const auto below = [&](std::uint32_t a, std::uint32_t b) { return g.at(a) < g.at(b); };
    if (!std::is_sorted(order.begin(), order.end(), below)) {
      std::stable_sort(order.begin(), order.end(), below);
    }
    std::string text;
    std::vector<std::uint32_t> starts;
    for (std::size_t i = 0; i < order.size(); ++i) {
      const std::string_view key = g.at(order[i]);
      if (i > 0 && key == g.at(order[i - 1])) continue;
      starts.push_back(static_cast<std::uint32_t>(text.size()));
      text.append(key);
    }
    text.shrink_to_fit();
    starts.shrink_to_fit();
    g.text = std::move(text);
    g.starts = std::move(starts);
  }
}

bool StoredKeys::any_beginning(std::string_view family, std::string_view form,
                               std::string_view prefix) const {
  const Group* g = group(family, form);
  if (g == nullptr) return false;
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

std::size_t StoredKeys::size() const {
  std::size_t count = 0;
  for (const Group& g : groups_) count += g.starts.size();
  return count;
}

}  // namespace hoana::userdata::custom_dictionary
