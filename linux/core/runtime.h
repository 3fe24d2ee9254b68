// The one runtime of a Linux process: the desktop runtime filled from this user's directories,
// and the counter that names input contexts. Shared by every engine handle of the process.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "desktop/core/composing/context_token.h"
#include "desktop/core/runtime/desktop_runtime.h"
#include "linux/platform/paths.h"

namespace hoana::linux_core::runtime {

using desktop_core::composing::coordinator::ContextToken;

// The number the dictionary install is sent with: that of the program version.
std::uint32_t dictionary_version();

class Runtime {
 public:
  // From the environment: the user's directories and the dictionaries directory. Also installs
  // the real launcher, so global actions start the settings program.
  static std::shared_ptr<Runtime> probe();
  // Never fails: without user directories, or where one cannot be created, the runtime keeps the
  // shipped settings and learns nothing.
  static std::shared_ptr<Runtime> from_directories(
      const std::optional<linux_platform::paths::UserDirectories>& user,
      const std::filesystem::path& dictionaries);

  Runtime(desktop_core::runtime::DesktopRuntime::Parts parts,
          std::optional<std::filesystem::path> config, std::filesystem::path dictionaries)
      : desktop(std::move(parts)),
        config_directory(std::move(config)),
        dictionaries_directory(std::move(dictionaries)) {}

  // The current value, then one more for the next context.
  ContextToken take_token() { return ContextToken{next_token.fetch_add(1)}; }
  // The process is about to end: waits, at most two seconds, for the stores' queued writes, so a
  // session that ends keeps what it was taught. False when they did not drain in time.
  bool drain_stores();

  desktop_core::runtime::DesktopRuntime desktop;
  std::atomic<std::uint64_t> next_token{1};
  // Where the settings file lives; absent when settings cannot be kept, and then the desktop
  // runtime has no settings store.
  std::optional<std::filesystem::path> config_directory;
  // Fixed for the life of the process; the desktop runtime reads it on the first key.
  std::filesystem::path dictionaries_directory;
};

}  // namespace hoana::linux_core::runtime
