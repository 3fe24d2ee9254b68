/*
 * Swaps the bridge's entry for a function that records each request's bytes and returns what the
 * test's callback gives. The callback and the record are globals shared by all fakes, because the
 * installed function has no object to reach them through.
 */
#include "desktop/core/engine/tests/fake_entry.h"

#include <gtest/gtest.h>

namespace hoana::desktop_core::engine::testing {

namespace {

std::function<std::string(const hoana::engine::Request&)> g_answer;
std::vector<std::string> g_seen;

std::string fake(std::string_view bytes) {
  g_seen.emplace_back(bytes);
  hoana::engine::Request request;
  EXPECT_TRUE(request.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
  return g_answer(request);
}

}  // namespace

FakeEntry::FakeEntry(std::function<std::string(const hoana::engine::Request&)> answer) {
  // Answer and record are set before the entry is installed, so the first request already finds
  // them ready.
  g_answer = std::move(answer);
  g_seen.clear();
  previous_ = bridge::set_entry(&fake);
}

// Nested fakes must end in reverse order; once the inner one has gone, the shared answer is empty
// and the outer one can no longer reply.
FakeEntry::~FakeEntry() {
  bridge::set_entry(previous_);
  g_answer = nullptr;
}

const std::vector<std::string>& FakeEntry::seen() const { return g_seen; }

hoana::engine::Request FakeEntry::last_request() const {
  hoana::engine::Request request;
  // Gives an empty request when nothing was sent.
  if (!g_seen.empty()) request.ParseFromString(g_seen.back());
  return request;
}

std::string FakeEntry::answer_with(const hoana::engine::Request& request,
                                   hoana::engine::Response response) {
  response.set_id(request.id());
  return response.SerializeAsString();
}

std::vector<std::string> errors(const log::ScopedCapture& capture) {
  std::vector<std::string> out;
  for (const auto& record : capture.records()) {
    if (record.level == log::Level::Error) out.push_back(record.event);
  }
  return out;
}

}  // namespace hoana::desktop_core::engine::testing
