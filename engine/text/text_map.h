// The string-keyed hash map of the engine: searched with a string_view, without building a key
// string on the typing path.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace hoana::text {

// A text with its hash made once: a lookup that misses reads only the hash, not the text, which
// may lie far off in a mapped file.
struct HashedText {
  std::string_view text;
  std::size_t hash = 0;

  static HashedText of(std::string_view text) {
    return {text, std::hash<std::string_view>{}(text)};
  }
  friend bool operator==(const HashedText& a, std::string_view b) { return a.text == b; }
};

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
  std::size_t operator()(const HashedText& text) const { return text.hash; }
};

template <typename V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;

}  // namespace hoana::text
