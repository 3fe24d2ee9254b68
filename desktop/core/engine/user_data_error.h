// The error of every user-data client function.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "protos/userdata.pb.h"

namespace hoana::desktop_core::engine::user_data {

using hoana::engine::CustomDictionaryRefusal;

class UserDataError {
 public:
  // No answer, or an answer of another kind, to the named operation.
  struct NotAnswered {
    std::string operation;
    bool operator==(const NotAnswered&) const = default;
  };
  // The service (or the file checks here) refused; the detail is what the user sees. An import
  // cut short names the rows it had stored before the refusal.
  struct Refused {
    std::string detail;
    CustomDictionaryRefusal code = hoana::engine::CUSTOM_DICTIONARY_REFUSAL_NONE;
    std::uint32_t imported = 0;
    bool operator==(const Refused&) const = default;
  };
  // One text per store that was not emptied.
  struct ResetFailed {
    std::vector<std::string> failures;
    bool operator==(const ResetFailed&) const = default;
  };
  // A store could not be read or written; the engine's text names its file.
  struct StoreFailed {
    std::string detail;
    bool operator==(const StoreFailed&) const = default;
  };
  using Kind = std::variant<NotAnswered, Refused, ResetFailed, StoreFailed>;

  // Each form is an error: UserDataError e = UserDataError::NotAnswered{"op"};
  template <typename Form>
  requires std::constructible_from<Kind, Form> UserDataError(Form form)
      : kind_(std::move(form)) {}  // NOLINT(google-explicit-constructor)

  static UserDataError not_answered(std::string_view operation) {
    return NotAnswered{std::string(operation)};
  }
  // A code the protocol does not name (above 7) reads as none.
  static UserDataError refused(std::string detail, std::int64_t code, std::uint32_t imported = 0);

  const Kind& kind() const { return kind_; }
  std::string describe() const;
  bool operator==(const UserDataError&) const = default;

 private:
  Kind kind_;
};

}  // namespace hoana::desktop_core::engine::user_data
