// Where a Linux desktop keeps this user's configuration and data, and where the package installs
// its dictionaries and programs. Reads only the environment; creates and checks nothing.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace hoana::linux_platform::paths {

// The variable's value when it is an absolute path; else HOME (set and not empty) joined with
// `default_relative`; else nothing.
std::optional<std::filesystem::path> xdg_base(std::string_view variable,
                                              std::string_view default_relative);

struct UserDirectories {
  std::filesystem::path config;
  std::filesystem::path data;

  // Both folders or neither: without a base for one of them there is nowhere to keep user data.
  static std::optional<UserDirectories> resolve();
};

std::optional<std::filesystem::path> config_directory();
std::optional<std::filesystem::path> data_directory();

// SOWLAN_DATA_DIR's "dictionaries" folder when the variable is set and not empty, else the
// installed one.
std::filesystem::path dictionaries_directory();

std::filesystem::path settings_binary();

// An installation prefix. The shipped one is fixed, not derived from where the program runs, so a
// copied binary still finds the installed files.
class InstallLayout {
 public:
  explicit InstallLayout(std::filesystem::path prefix) : prefix_(std::move(prefix)) {}
  static InstallLayout shipped() { return InstallLayout("/usr"); }

  const std::filesystem::path& prefix() const { return prefix_; }
  std::filesystem::path share_directory() const;
  std::filesystem::path dictionaries_directory() const;
  std::filesystem::path settings_binary() const;

 private:
  std::filesystem::path prefix_;
};

}  // namespace hoana::linux_platform::paths
