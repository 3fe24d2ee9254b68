/*
 * Joins one directory with the file name that each store declares. The initialiser is positional,
 * so its order must follow the fields of UserDataPaths.
 */
#include "engine/userdata/paths.h"

#include "engine/userdata/association.h"
#include "engine/userdata/custom/custom_dictionary_store.h"
#include "engine/userdata/frequency.h"
#include "engine/userdata/learned_phrases.h"

namespace hoana::userdata::paths {

UserDataPaths UserDataPaths::in_directory(const std::filesystem::path& directory) {
  return {directory / frequency::kFileName, directory / association::kFileName,
          directory / custom_dictionary::kFileName, directory / learned_phrases::kFileName};
}

}  // namespace hoana::userdata::paths
