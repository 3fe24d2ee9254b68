/*
 * Turns an error's kind and stored text into one display line; for Mmap, the mapping error's own
 * description follows the path.
 */
#include "engine/lexicon/error.h"

namespace hoana::lexicon::error {

std::string LexiconError::describe() const {
  switch (kind_) {
    case Kind::PathNul:
      return "path `" + text_ + "` contains a NUL byte";
    case Kind::NotAbsolute:
      return "path `" + text_ + "` is not absolute";
    case Kind::Mmap:
      return "mmap `" + text_ + "`: " + (mmap_error_ ? mmap_error_->describe() : std::string());
    case Kind::NotInitialized:
      return "not initialized \u2014 call install before search";
    case Kind::InvalidFormat:
      return "invalid binary format: " + text_;
    case Kind::Internal:
      return "internal lexicon error: " + text_;
  }
  // Each enumerator returns above; with no default label, a compiler can warn when a new kind
  // lacks its case.
  return {};
}

}  // namespace hoana::lexicon::error
