// Why a font could not be copied into the font library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "desktop/storage/directory.h"

namespace hoana::desktop_storage::font_library {

// An input/output failure with the text it is shown with; most texts are the system's own.
struct IoError {
  std::error_code code;
  std::string text;

  static IoError of(std::error_code code) { return IoError{code, code.message()}; }
};

class ImportError {
 public:
  enum class Kind { NotAFont, NotRegularFile, TooLarge, Read, Copy, Directory };

  // `extension` lower-cased, empty when the file has none.
  static ImportError not_a_font(std::string extension) {
    return ImportError(Kind::NotAFont, std::move(extension), 0, {}, {});
  }
  static ImportError not_regular_file() { return ImportError(Kind::NotRegularFile, {}, 0, {}, {}); }
  static ImportError too_large(std::uint64_t size) {
    return ImportError(Kind::TooLarge, {}, size, {}, {});
  }
  static ImportError read(IoError error) {
    return ImportError(Kind::Read, {}, 0, std::move(error), {});
  }
  static ImportError copy(IoError error) {
    return ImportError(Kind::Copy, {}, 0, std::move(error), {});
  }
  static ImportError directory(directory::DirectoryError error) {
    return ImportError(Kind::Directory, {}, 0, {}, std::move(error));
  }

  Kind kind() const { return kind_; }
  const std::string& extension() const { return extension_; }
  std::uint64_t size() const { return size_; }
  const std::optional<directory::DirectoryError>& directory_error() const { return directory_; }

  std::string describe() const;
  // The underlying failure: the input/output error of Read and Copy, and of a directory that
  // could not be created.
  std::optional<std::error_code> source() const;

 private:
  ImportError(Kind kind, std::string extension, std::uint64_t size, IoError io,
              std::optional<directory::DirectoryError> directory)
      : kind_(kind),
        extension_(std::move(extension)),
        size_(size),
        io_(std::move(io)),
        directory_(std::move(directory)) {}

  Kind kind_;
  std::string extension_;
  std::uint64_t size_;
  IoError io_;
  std::optional<directory::DirectoryError> directory_;
};

}  // namespace hoana::desktop_storage::font_library
