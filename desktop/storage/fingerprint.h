// What readers compare to notice that the settings file changed: its length and modification
// time, read on every look at the settings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace hoana::desktop_storage::settings_file {

struct Timestamp {
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;
  bool operator==(const Timestamp&) const = default;
};

struct Fingerprint {
  std::uint64_t length = 0;
  std::optional<Timestamp> modified;

  bool operator==(const Fingerprint&) const = default;

  // The file's metadata, following symbolic links; none when it cannot be read.
  static std::optional<Fingerprint> of(const std::filesystem::path& path);
};

}  // namespace hoana::desktop_storage::settings_file
