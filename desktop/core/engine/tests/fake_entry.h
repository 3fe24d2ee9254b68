// A stand-in for the engine's entry: records every request and answers as the test says.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "desktop/core/engine/bridge.h"
#include "engine/log/log.h"

namespace hoana::desktop_core::engine::testing {

class FakeEntry {
 public:
  // Answers each request with the bytes `answer` gives; installed while alive.
  explicit FakeEntry(std::function<std::string(const hoana::engine::Request&)> answer);
  ~FakeEntry();
  FakeEntry(const FakeEntry&) = delete;
  FakeEntry& operator=(const FakeEntry&) = delete;

  // The bytes of every request, in order.
  const std::vector<std::string>& seen() const;
  hoana::engine::Request last_request() const;

  // An Ok answer to `request` holding `response`'s payload.
  static std::string answer_with(const hoana::engine::Request& request,
                                 hoana::engine::Response response);

 private:
  bridge::Entry previous_;
};

// The texts of the error records captured so far, in order.
std::vector<std::string> errors(const log::ScopedCapture& capture);

}  // namespace hoana::desktop_core::engine::testing
