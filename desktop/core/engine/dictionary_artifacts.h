// The four installed dictionary files of one dictionaries directory.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace hoana::desktop_core::dictionary_artifacts {

// The first file that failed the checks of `locate`.
struct DictionaryArtifactsError {
  std::filesystem::path path;

  std::string describe() const;
  bool operator==(const DictionaryArtifactsError&) const = default;
};

struct DictionaryArtifacts {
  std::filesystem::path trie_path;
  std::filesystem::path dictionary_bin_path;
  std::filesystem::path association_bin_path;
  std::filesystem::path syllable_inventory_path;

  // Checks only that each file is a non-empty regular file (links followed), in order; the
  // lexicon validates the contents when it installs them.
  static std::expected<DictionaryArtifacts, DictionaryArtifactsError> locate(
      const std::filesystem::path& directory);

  // The path as UTF-8 text; nothing when it is not valid UTF-8.
  static std::optional<std::string> wire(const std::filesystem::path& path);
};

}  // namespace hoana::desktop_core::dictionary_artifacts
