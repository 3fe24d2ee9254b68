#include "desktop/storage/directory.h"

#include <cstdlib>

#include "engine/text/utf8.h"

namespace hoana::desktop_storage::directory {

std::string DirectoryError::describe() const {
  switch (kind_) {
    case Kind::Create:
      return "could not create " + display(path_) + ": " + error_.message();
    case Kind::MissingAppData:
      return "APPDATA is not set; no per-user directory to keep learning data in";
  }
  return {};
}

std::string display(const std::filesystem::path& path) {
  return text::utf8::lossy(path.native());
}

std::expected<std::filesystem::path, DirectoryError> created(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) return std::unexpected(DirectoryError::create(path, error));
  return path;
}

std::expected<std::filesystem::path, DirectoryError> user_data_directory() {
  // An empty value would put the directory wherever the program was started.
  const char* app_data = std::getenv("APPDATA");
  if (app_data == nullptr || *app_data == '\0') {
    return std::unexpected(DirectoryError::missing_app_data());
  }
  return created(std::filesystem::path(app_data) / "Sowlan");
}

}  // namespace hoana::desktop_storage::directory
