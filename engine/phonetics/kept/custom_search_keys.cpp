#include "engine/phonetics/kept/custom_search_keys.h"

#include <cstddef>
#include <string>

#include "engine/text/caches.h"
#include "engine/text/text_map.h"

namespace hoana::phonetics::kept {

namespace {
// A full custom dictionary lists twenty of its words for each of a word's first keys, and a
// session's first keys come back: their words fit under it (about 1.5 MB at most).
constexpr std::size_t kRememberedRomans = 2048;
}  // namespace

const std::vector<custom_search::CustomSearchKey>* kept_custom_search_keys(std::string_view roman,
                                                                           Derive derive) {
  if (!text::caches_on()) return nullptr;
  thread_local text::TextMap<std::vector<custom_search::CustomSearchKey>> remembered;
  if (const auto known = remembered.find(roman); known != remembered.end()) return &known->second;
  if (remembered.size() >= kRememberedRomans) remembered.clear();
  return &remembered.emplace(std::string(roman), derive(roman)).first->second;
}

std::vector<custom_search::CustomSearchKey> custom_search_keys(std::string_view roman,
                                                               Derive derive) {
  const auto* kept = kept_custom_search_keys(roman, derive);
  return kept != nullptr ? *kept : derive(roman);
}

}  // namespace hoana::phonetics::kept
