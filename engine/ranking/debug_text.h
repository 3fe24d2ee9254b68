// Debug text of the ranking maps, for logs and test failures. Entries are written in byte
// order of their keys so that the same map always reads the same.
#pragma once

#include <algorithm>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ranking/display_map.h"

namespace hoana::ranking::debug_text {

// The text in double quotes, with quotes and backslashes escaped.
inline void write_quoted(std::ostream& out, std::string_view text) {
  out << '"';
  for (char ch : text) {
    if (ch == '"' || ch == '\\') out << '\\';
    out << ch;
  }
  out << '"';
}

template <typename V>
std::vector<std::pair<std::string_view, const V*>> sorted_entries(const TextMap<V>& map) {
  std::vector<std::pair<std::string_view, const V*>> entries;
  entries.reserve(map.size());
  for (const auto& [key, value] : map) entries.emplace_back(key, &value);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return entries;
}

// "Name { by_display: {"word": {"reading": value, ...}, ...} }"
template <typename V, typename WriteValue>
void write_by_display(std::ostream& out, std::string_view type_name, const ByDisplay<V>& map,
                      WriteValue&& write_value) {
  out << type_name << " { by_display: {";
  const char* word_sep = "";
  for (const auto& [display, readings] : sorted_entries(map)) {
    out << word_sep;
    word_sep = ", ";
    write_quoted(out, display);
    out << ": {";
    const char* reading_sep = "";
    for (const auto& [reading, value] : sorted_entries(*readings)) {
      out << reading_sep;
      reading_sep = ", ";
      write_quoted(out, reading);
      out << ": ";
      write_value(out, *value);
    }
    out << '}';
  }
  out << "} }";
}

}  // namespace hoana::ranking::debug_text
