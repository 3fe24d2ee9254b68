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

std::vector<custom_search::CustomSearchKey> custom_search_keys(
    std::string_view roman,
    std::vector<custom_search::CustomSearchKey> (*derive)(std::string_view roman)) {
  if (!text::caches_on()) return derive(roman);
  thread_local text::TextMap<std::vector<custom_search::CustomSearchKey>> remembered;
  if (const auto known = remembered.find(roman); known != remembered.end()) return known->second;
  if (remembered.size() >= kRememberedRomans) remembered.clear();
  return remembered.emplace(std::string(roman), derive(roman)).first->second;
}

}  // namespace hoana::phonetics::kept
