// A memo of one pure function from short texts to texts, for the conversions that lookups run
// on every syllable of hundreds of readings per key. Readings are spelt from a few thousand
// syllables, so a memo held per thread stays small and is warm after the first keys; the cap
// only guards against unusual input growing it without end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "engine/text/caches.h"
#include "engine/text/text_map.h"

namespace hoana::phonetics {

class TextMemo {
 public:
  static constexpr std::size_t kMaxEntries = std::size_t{1} << 14;

  // make(key) is called only for a key not seen before (for every key with the caches off);
  // the result lives until the memo reaches its cap and starts again.
  template <typename Make>
  const std::string& get(std::string_view key, Make&& make) {
    const bool on = text::caches_on();
    if (const auto known = values_.find(key); known != values_.end()) {
      if (on) return known->second;
      // Copied into the kept text, which is the same: a caller's view of it stays valid.
      known->second.assign(std::forward<Make>(make)(key));
      return known->second;
    }
    if (values_.size() >= kMaxEntries) values_.clear();
    std::string value = std::forward<Make>(make)(key);
    return values_.emplace(std::string(key), std::move(value)).first->second;
  }

 private:
  text::TextMap<std::string> values_;
};

}  // namespace hoana::phonetics
