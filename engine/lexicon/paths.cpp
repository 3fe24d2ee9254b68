/*
 * Turns path texts into filesystem paths by looking at the text alone; whether a file exists is
 * left to whoever opens it. validated() stops at the first refusal, so a caller gets either every
 * path or one error.
 */
#include "engine/lexicon/paths.h"

namespace hoana::lexicon::paths {

std::expected<std::filesystem::path, error::LexiconError> validate(std::string_view text) {
  // System calls end a path at its first NUL, so a longer text would silently name a shorter path.
  if (text.find('\0') != std::string_view::npos) {
    return std::unexpected(error::LexiconError::path_nul(std::string(text)));
  }
  if (!text.starts_with('/')) {
    return std::unexpected(error::LexiconError::not_absolute(std::string(text)));
  }
  return std::filesystem::path(text);
}

std::expected<LexiconPaths, error::LexiconError> LexiconPaths::validated(
    std::string_view trie, std::string_view dictionary_bin, std::string_view association_bin,
    std::string_view syllable_inventory, std::uint32_t dictionary_version) {
  LexiconPaths paths;
  paths.dictionary_version = dictionary_version;
  auto t = validate(trie);
  if (!t) return std::unexpected(t.error());
  paths.trie = std::move(*t);
  auto d = validate(dictionary_bin);
  if (!d) return std::unexpected(d.error());
  paths.dictionary_bin = std::move(*d);
  auto a = validate(association_bin);
  if (!a) return std::unexpected(a.error());
  paths.association_bin = std::move(*a);
  // Tested first because validate() refuses an empty text as not absolute, as it does for the
  // three required paths.
  if (!syllable_inventory.empty()) {
    auto s = validate(syllable_inventory);
    if (!s) return std::unexpected(s.error());
    paths.syllable_inventory = std::move(*s);
  }
  return paths;
}

}  // namespace hoana::lexicon::paths
