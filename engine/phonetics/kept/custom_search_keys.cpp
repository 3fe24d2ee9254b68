#include "engine/phonetics/kept/custom_search_keys.h"

#include <cstddef>
#include <string>

#include "engine/text/caches.h"
#include "engine/text/text_map.h"

namespace hoana::phonetics::kept {

namespace {
// The words of a few inputs fit well under it.
constexpr std::size_t kRememberedRomans = 512;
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
