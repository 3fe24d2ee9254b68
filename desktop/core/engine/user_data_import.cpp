// Importing a custom-word CSV file: the file is opened once and checked through the open
// descriptor, so that what is read is what was checked, and a FIFO or a device can neither
// block the job nor feed it without end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "desktop/core/engine/user_data.h"
#include "desktop/core/engine/user_data_exchange.h"

namespace hoana::desktop_core::engine::user_data {

namespace proto = hoana::engine;
using detail::expect;

namespace {

constexpr std::string_view kOperation = "customDictionaryImportCSV";

UserDataError unreadable(std::string_view reason) {
  return UserDataError::refused("could not read the file: " + std::string(reason),
                                proto::CUSTOM_DICTIONARY_REFUSAL_NONE);
}

// The system's description of errno, with its number, as every error text shows it.
UserDataError unreadable(int error) {
  return unreadable(std::system_category().message(error) + " (os error " + std::to_string(error) +
                    ")");
}

UserDataError too_large() {
  return UserDataError::refused("file is larger than 5 MB",
                                proto::CUSTOM_DICTIONARY_REFUSAL_FILE_TOO_LARGE);
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// At most kCsvFileLimit + 1 bytes, so that a file that grew after the check is still refused.
std::expected<std::string, UserDataError> read_bounded(const std::filesystem::path& path) {
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return std::unexpected(unreadable(errno));
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return std::unexpected(unreadable(errno));
  if (!S_ISREG(info.st_mode)) return std::unexpected(unreadable("not a regular file"));
  if (static_cast<std::uint64_t>(info.st_size) > kCsvFileLimit) {
    return std::unexpected(too_large());
  }
  std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
  std::size_t filled = 0;
  while (filled <= kCsvFileLimit) {
    if (filled == bytes.size())
      bytes.resize(std::min<std::size_t>(bytes.size() * 2, kCsvFileLimit + 1));
    const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(unreadable(errno));
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > kCsvFileLimit) return std::unexpected(too_large());
  bytes.resize(filled);
  return bytes;
}

}  // namespace

Result<ImportCounts> import_custom_csv_file(const std::filesystem::path& path) {
  auto bytes = read_bounded(path);
  if (!bytes) return std::unexpected(bytes.error());
  proto::UserDataRequest method;
  method.mutable_import_custom_csv()->set_csv(std::move(*bytes));
  auto response = expect(user_data(std::move(method), kOperation),
                         proto::UserDataResponse::kCustomCsvImported, kOperation);
  if (!response) return std::unexpected(response.error());
  const auto& imported = response->custom_csv_imported();
  if (imported.refusal() != proto::CUSTOM_DICTIONARY_REFUSAL_NONE) {
    return std::unexpected(
        UserDataError::refused(imported.detail(), imported.refusal(), imported.imported()));
  }
  return ImportCounts{imported.imported(), imported.skipped()};
}

}  // namespace hoana::desktop_core::engine::user_data
