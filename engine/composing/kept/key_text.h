// The pieces every kept value's key text is written with: numbers end in a comma and texts
// carry their length, so that no two different reads write the same key.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/ranking/display_map.h"

namespace hoana::composing::kept {

// The digits of n alone, for keys that end the number with a mark of their own.
inline void put_digits(std::string& out, std::uint64_t n) {
  char digits[24];
  out.append(digits, std::to_chars(std::begin(digits), std::end(digits), n).ptr);
}

inline void put_number(std::string& out, std::uint64_t n) {
  put_digits(out, n);
  out += ',';
}

inline void put_text(std::string& out, std::string_view text) {
  put_number(out, text.size());
  out += text;
}

template <typename T>
const T& entry_of(const T& entry) {
  return entry;
}
template <typename T>
const T& entry_of(const T* entry) {
  return *entry;
}

// Every (display, reading, value) of map in sorted order, each value written by put_value.
template <typename V, typename PutValue>
void put_by_display(std::string& out, const ranking::ByDisplay<V>& map, PutValue put_value) {
  std::vector<std::tuple<std::string_view, std::string_view, const V*>> entries;
  for (const auto& [display, readings] : map) {
    for (const auto& [reading, value] : readings) entries.emplace_back(display, reading, &value);
  }
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
  });
  put_number(out, entries.size());
  for (const auto& [display, reading, value] : entries) {
    put_text(out, display);
    put_text(out, reading);
    put_value(*value);
  }
}

// The custom words then the learned phrases, each by its content; `custom` and `learned` are
// ranges of entries or of pointers to them.
template <typename Custom, typename Learned>
void put_user_words(std::string& out, const Custom& custom, const Learned& learned) {
  out += 'c';
  put_number(out, std::size(custom));
  for (const auto& item : custom) {
    const auto& e = entry_of(item);
    put_text(out, e.roman);
    out += e.hanji ? 'h' : '-';
    if (e.hanji) put_text(out, *e.hanji);
  }
  out += 'l';
  put_number(out, std::size(learned));
  for (const auto& item : learned) {
    const auto& e = entry_of(item);
    put_text(out, e.hanji);
    put_text(out, e.canonical_tl);
  }
}

// The kept value of the key in `key`, made by `make` when missing; the key string is built
// only then.
template <typename Map, typename Make>
const typename Map::mapped_type& kept_value(Map& map, std::string_view key, Make&& make) {
  auto hit = map.find(key);
  if (hit == map.end()) hit = map.emplace(std::string(key), make()).first;
  return hit->second;
}

}  // namespace hoana::composing::kept
