// Where the benchmarks find the shipped dictionaries: $SOWLAN_DATA_DIR/dictionaries when that
// is set and not empty, else the build tree's "dictionaries" folder.
#pragma once

#include <cstdlib>
#include <filesystem>

namespace hoana::bench {

inline std::filesystem::path shipped_dictionaries_dir() {
  const char* data = std::getenv("SOWLAN_DATA_DIR");
  if (data != nullptr && *data != '\0') return std::filesystem::path(data) / "dictionaries";
  return std::filesystem::path(SOWLAN_BINARY_DIR) / "dictionaries";
}

}  // namespace hoana::bench
