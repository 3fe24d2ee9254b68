// Errors of the dictionary file writers.
#pragma once

#include <string>
#include <string_view>

namespace hoana::dictwriter {

class WriteError {
 public:
  enum class Kind {
    KeyOrder,  // keys not strictly ascending, or a key given twice
    Field,     // a text, key or count that its field cannot hold
    TooLarge,  // file offsets past what the format's 32-bit fields can address
    Io,        // writing or renaming the file failed
  };

  WriteError(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

  Kind kind() const { return kind_; }
  std::string describe() const { return message_; }

 private:
  Kind kind_;
  std::string message_;
};

// Bytes shown in messages: printable ASCII as is, everything else as \xHH.
std::string escape_bytes(std::string_view bytes);

}  // namespace hoana::dictwriter
