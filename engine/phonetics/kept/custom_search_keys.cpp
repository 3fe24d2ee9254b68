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

std::vector<custom_search::CustomSearchKey> custom_search_keys(std::string_view roman,
                                                               Derive derive) {
  if (!text::caches_on()) return derive(roman);
  thread_local text::TextMap<std::vector<custom_search::CustomSearchKey>> remembered;
  if (const auto known = remembered.find(roman); known != remembered.end()) return known->second;
  if (remembered.size() >= kRememberedRomans) remembered.clear();
  return remembered.emplace(std::string(roman), derive(roman)).first->second;
}

const std::vector<std::string>* kept_form_keys(std::string_view roman, std::string_view family,
                                               std::string_view form, DeriveForm derive) {
  if (!text::caches_on()) return nullptr;
  thread_local text::TextMap<std::vector<std::string>> remembered;
  thread_local std::string key;
  key.assign(family);
  key += '\0';
  key += form;
  key += '\0';
  key += roman;
  if (const auto known = remembered.find(key); known != remembered.end()) return &known->second;
  if (remembered.size() >= kRememberedRomans) remembered.clear();
  return &remembered.emplace(key, derive(roman, family, form)).first->second;
}

}  // namespace hoana::phonetics::kept
