/*
 * Turns a failed font import into a message and, where there is one, the system error behind it.
 * Both methods switch on the kind, because the factories fill only the fields that belong to it.
 */
#include "desktop/storage/import_error.h"

#include "desktop/storage/font_library.h"

namespace hoana::desktop_storage::font_library {

std::string ImportError::describe() const {
  switch (kind_) {
    case Kind::NotAFont:
      return extension_ + " is not a font file";
    case Kind::NotRegularFile:
      return "not a regular file";
    case Kind::TooLarge:
      return "the file is " + std::to_string(size_ / 1048576) + ", over the " +
             std::to_string(kSizeLimit / 1048576) + " limit";
    case Kind::Read:
      return "could not read the file: " + io_.text;
    case Kind::Copy:
      // The stored text is used instead of the code's message, since copy_in words the case of all
      // names being taken itself.
      return "could not copy the file into the library: " + io_.text;
    case Kind::Directory:
      return directory_ ? directory_->describe() : std::string();
  }
  return {};
}

std::optional<std::error_code> ImportError::source() const {
  switch (kind_) {
    case Kind::Read:
    case Kind::Copy:
      return io_.code;
    case Kind::Directory:
      // A missing variable holds a default error code, which would read as success, so it gives
      // nothing.
      if (directory_ && directory_->kind() == directory::DirectoryError::Kind::Create) {
        return directory_->error();
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace hoana::desktop_storage::font_library
