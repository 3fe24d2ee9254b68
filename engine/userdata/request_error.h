// Why a user-data request was not answered: refused as asked, or a store failed.
#pragma once

#include <string>

#include "engine/userdata/database_error.h"

namespace hoana::userdata::requests {

class RequestError {
 public:
  enum class Kind { Refused, Storage };

  static RequestError refused(std::string text) { return {Kind::Refused, std::move(text)}; }
  static RequestError storage(std::string text) { return {Kind::Storage, std::move(text)}; }

  Kind kind() const { return kind_; }
  const std::string& describe() const { return text_; }

 private:
  RequestError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

  Kind kind_;
  std::string text_;
};

inline RequestError store_error(const database::UserDataDatabaseError& error) {
  return RequestError::storage(error.describe());
}

}  // namespace hoana::userdata::requests
