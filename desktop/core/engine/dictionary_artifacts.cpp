/*
 * Checks the four dictionary files under one directory and turns a path into the UTF-8 text that
 * the lexicon install request carries.
 */
#include "desktop/core/engine/dictionary_artifacts.h"

#include <sys/stat.h>

#include <array>

#include "engine/text/utf8.h"

namespace hoana::desktop_core::dictionary_artifacts {

namespace fs = std::filesystem;

std::string DictionaryArtifactsError::describe() const {
  return "dictionary artefact missing or empty: " + ::hoana::text::utf8::lossy(path.native());
}

std::expected<DictionaryArtifacts, DictionaryArtifactsError> DictionaryArtifacts::locate(
    const fs::path& directory) {
  static constexpr std::array<const char*, 4> kNames = {"dictionary.fst", "dictionary.bin",
                                                        "association.bin", "syllables.fst"};
  std::array<fs::path, 4> paths;
  // Stops at the first file that fails, so with both .bin files missing the error names only
  // dictionary.bin.
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    paths[i] = directory / kNames[i];
    struct stat info {};
    if (::stat(paths[i].c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) {
      return std::unexpected(DictionaryArtifactsError{paths[i]});
    }
  }
  // Filled by position: the order of kNames must match the field order of DictionaryArtifacts, or
  // a file would be installed in another's place.
  return DictionaryArtifacts{paths[0], paths[1], paths[2], paths[3]};
}

std::optional<std::string> DictionaryArtifacts::wire(const fs::path& path) {
  if (!::hoana::text::utf8::is_valid(path.native())) return std::nullopt;
  return path.native();
}

}  // namespace hoana::desktop_core::dictionary_artifacts
