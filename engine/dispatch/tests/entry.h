// Requests to the engine's entry as the desktop core sends them: encoded, answered, decoded.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/dispatch/dispatch.h"
#include "protos/envelope.pb.h"
#include "protos/text_format.h"

namespace hoana::dispatch::testing {

inline engine::Response answer_bytes(const std::string& bytes) {
  engine::Response response;
  EXPECT_TRUE(response.ParseFromString(process_request(bytes)));
  return response;
}

// `text` is a Request in protobuf text form.
inline engine::Response answer(const std::string& text) {
  engine::Request request;
  const auto parsed = protos::parse_text(text, &request);
  EXPECT_TRUE(parsed.has_value()) << text;
  return answer_bytes(request.SerializeAsString());
}

}  // namespace hoana::dispatch::testing
