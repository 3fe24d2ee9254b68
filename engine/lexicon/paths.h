// The rules an artefact path must satisfy before anything is opened.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/lexicon/error.h"

namespace hoana::lexicon::paths {

// Refuses a text with a NUL byte (PathNul), then one that does not start at "/" (NotAbsolute).
std::expected<std::filesystem::path, error::LexiconError> validate(std::string_view text);

struct LexiconPaths {
  std::filesystem::path trie;
  std::filesystem::path dictionary_bin;
  std::filesystem::path association_bin;
  std::optional<std::filesystem::path> syllable_inventory;
  std::uint32_t dictionary_version = 0;

  // Checks the paths in field order and returns the first refusal; an empty syllable
  // inventory text means there is none.
  static std::expected<LexiconPaths, error::LexiconError> validated(
      std::string_view trie, std::string_view dictionary_bin, std::string_view association_bin,
      std::string_view syllable_inventory, std::uint32_t dictionary_version);
};

}  // namespace hoana::lexicon::paths
