// The error values of the lexicon and their display texts.
#pragma once

#include <optional>
#include <string>

#include "engine/mmap_host/mmap_handle.h"

namespace hoana::lexicon::error {

// The private constructor leaves the named factories as the way to build one from parts, which
// keeps the kind and the meaning of its text in step.
class LexiconError {
 public:
  enum class Kind { PathNul, NotAbsolute, Mmap, NotInitialized, InvalidFormat, Internal };

  static LexiconError path_nul(std::string path) { return {Kind::PathNul, std::move(path)}; }
  static LexiconError not_absolute(std::string path) {
    return {Kind::NotAbsolute, std::move(path)};
  }
  static LexiconError mmap(mmap_host::MmapError error, std::string path) {
    LexiconError e{Kind::Mmap, std::move(path)};
    // The constructor takes no mapping error, so it is added here, before the value leaves the
    // factory.
    e.mmap_error_ = std::move(error);
    return e;
  }
  // The text stays empty, since describe gives a fixed sentence for this kind.
  static LexiconError not_initialized() { return {Kind::NotInitialized, {}}; }
  static LexiconError invalid_format(std::string message) {
    return {Kind::InvalidFormat, std::move(message)};
  }
  static LexiconError internal(std::string message) { return {Kind::Internal, std::move(message)}; }

  Kind kind() const { return kind_; }
  // The path (PathNul, NotAbsolute, Mmap) or the message (InvalidFormat, Internal).
  const std::string& text() const { return text_; }

  std::string describe() const;

 private:
  LexiconError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

  Kind kind_;
  std::string text_;
  // Filled only by the mmap factory; describe tests it before use and prints nothing after the
  // colon when it is absent.
  std::optional<mmap_host::MmapError> mmap_error_;
};

}  // namespace hoana::lexicon::error
