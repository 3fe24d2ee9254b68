// Byte-level substring edits shared by the romanisation rules. Patterns are whole UTF-8
// sequences, so a match never splits a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hoana::phonetics::strings {

struct Replacement {
  std::string_view from;
  std::string_view to;
};

inline bool contains(std::string_view text, std::string_view pattern) {
  return text.find(pattern) != std::string_view::npos;
}

// The text without spaces and hyphen-minus signs: readings that differ only in how their
// syllables are joined have the same form.
inline std::string separatorless_form(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c != ' ' && c != '-') out += c;
  }
  return out;
}

// Every non-overlapping occurrence, left to right.
inline std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (std::size_t hit; (hit = text.find(from, pos)) != std::string_view::npos;) {
    out.append(text.substr(pos, hit - pos)).append(to);
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

// Inserts `insert` after the first occurrence of `pattern`; unchanged when there is none.
inline std::string insert_after_first(std::string_view text, std::string_view pattern,
                                      std::string_view insert) {
  const std::size_t hit = text.find(pattern);
  std::string out(text);
  if (hit != std::string_view::npos) out.insert(hit + pattern.size(), insert);
  return out;
}

// The rules in order, each to every occurrence in the text the previous rules left. A rule is
// anything with `from` and `to` texts.
template <typename Rules>
std::string replace_in_order(std::string_view text, const Rules& rules) {
  std::string out(text);
  for (const auto& rule : rules) {
    if (contains(out, rule.from)) out = replace_all(out, rule.from, rule.to);
  }
  return out;
}

}  // namespace hoana::phonetics::strings
