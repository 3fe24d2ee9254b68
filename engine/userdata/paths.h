// The four store files of one user-data directory.
#pragma once

#include <filesystem>

namespace hoana::userdata::paths {

struct UserDataPaths {
  std::filesystem::path frequency;
  std::filesystem::path association;
  std::filesystem::path custom_dictionary;
  std::filesystem::path learned_phrases;

  static UserDataPaths in_directory(const std::filesystem::path& directory);
  // Component by component, as std::filesystem::path compares.
  bool operator==(const UserDataPaths&) const = default;
};

}  // namespace hoana::userdata::paths
