// Next-word messages written in protobuf text form, and their single-line text for comparing.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "protos/nextword.pb.h"
#include "protos/text_format.h"

namespace hoana::nextword::testing {

template <typename Message>
Message parsed(const std::string& text) {
  Message message;
  const auto ok = protos::parse_text(text, &message);
  EXPECT_TRUE(ok.has_value()) << text << ": " << (ok ? "" : ok.error());
  return message;
}

inline engine::NextWordRequest request(const std::string& text) {
  return parsed<engine::NextWordRequest>(text);
}

// The message's text after a round through its type, so that spacing never matters.
template <typename Message>
std::string normal(const std::string& text) {
  return protos::to_text(parsed<Message>(text), true);
}

inline std::string text(const google::protobuf::MessageLite& message) {
  return protos::to_text(message, true);
}

}  // namespace hoana::nextword::testing
