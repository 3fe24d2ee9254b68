#include "desktop/storage/fingerprint.h"

#include <sys/stat.h>

namespace hoana::desktop_storage::settings_file {

std::optional<Fingerprint> Fingerprint::of(const std::filesystem::path& path) {
  // One stat call and no allocation: this runs for every key.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return Fingerprint{static_cast<std::uint64_t>(st.st_size),
                     Timestamp{static_cast<std::int64_t>(st.st_mtim.tv_sec),
                               static_cast<std::uint32_t>(st.st_mtim.tv_nsec)}};
}

}  // namespace hoana::desktop_storage::settings_file
