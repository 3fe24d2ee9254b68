// A benchmark process's own folder for the user's data, under the temporary directory and
// removed when the process exits: the stores opened in it take megabytes, and every run left
// them behind.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace hoana::bench {

// The folder, fresh on the first call ("<name>-<pid>"); later calls answer the same one.
inline const std::filesystem::path& temporary_home(std::string_view name) {
  // Never destroyed: the removal at exit runs after static destructors.
  static const std::filesystem::path* const home = [&] {
    std::filesystem::path made = std::filesystem::temp_directory_path() /
                                 (std::string(name) + "-" + std::to_string(::getpid()));
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
    std::filesystem::create_directories(made);
    std::atexit([] {
      std::error_code unremovable;
      std::filesystem::remove_all(temporary_home({}), unremovable);
    });
    return new std::filesystem::path(std::move(made));
  }();
  return *home;
}

}  // namespace hoana::bench
