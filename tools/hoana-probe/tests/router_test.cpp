/*
 * Sends the router requests it must refuse and checks both sides of each refusal: a response with
 * an error code and no payload, and the log record left behind. Each test opens its own capture
 * before the first call to answer, because the records are then looked up by message in that
 * capture.
 */
#include "tools/hoana-probe/router.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/phonetics/api.h"

namespace hoana::probe {
namespace {

TEST(RouterTest, MissingMethodIsAnInvariantFailureWithARecord) {
  log::ScopedCapture capture;
  engine::Request phonetics;
  phonetics.set_id(41);
  // Calling the accessor and ignoring its result selects the phonetics payload but leaves its
  // method unset; without this line the request would have no payload at all.
  phonetics.mutable_phonetics();
  engine::Response response = answer(phonetics);
  EXPECT_EQ(response.id(), 41u);
  EXPECT_EQ(response.error(), engine::ERROR_CODE_FAIL_INVARIANT);
  EXPECT_EQ(response.payload_case(), engine::Response::PAYLOAD_NOT_SET);
  const auto failed = capture.events("phonetics dispatch failed");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].target, "dispatch");
  EXPECT_EQ(failed[0].level, log::Level::Warn);
  EXPECT_EQ(*failed[0].field("id"), "41");
  // The expected text comes from describe, so rewording the error does not break this test.
  EXPECT_EQ(*failed[0].field("error"),
            phonetics::api::describe(phonetics::api::PhoneticsError::UnsupportedOp));

  // The capture still holds the first record, so the second is found by its own message.
  engine::Request case_request;
  case_request.set_id(42);
  case_request.mutable_case_transform();
  response = answer(case_request);
  EXPECT_EQ(response.error(), engine::ERROR_CODE_FAIL_INVARIANT);
  EXPECT_EQ(response.payload_case(), engine::Response::PAYLOAD_NOT_SET);
  const auto missing = capture.events("case request missing method");
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(*missing[0].field("id"), "42");
}

TEST(RouterTest, LexiconFailuresAreLoggedAndAnsweredWithTheirCode) {
  log::ScopedCapture capture;
  engine::Request missing;
  missing.set_id(43);
  missing.mutable_lexicon();
  engine::Response response = answer(missing);
  EXPECT_EQ(response.error(), engine::ERROR_CODE_FAIL_INVARIANT);
  EXPECT_EQ(response.payload_case(), engine::Response::PAYLOAD_NOT_SET);
  const auto records = capture.events("lexicon request missing method");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(*records[0].field("id"), "43");

  engine::Request relative;
  relative.set_id(44);
  // A method is set this time, so the refusal is about the path: a relative one gives FAIL_PARSE,
  // where the missing method gave FAIL_INVARIANT.
  relative.mutable_lexicon()->mutable_install()->set_trie_path("dictionary.fst");
  response = answer(relative);
  EXPECT_EQ(response.id(), 44u);
  EXPECT_EQ(response.error(), engine::ERROR_CODE_FAIL_PARSE);
  EXPECT_EQ(response.payload_case(), engine::Response::PAYLOAD_NOT_SET);
  const auto failed = capture.events("lexicon dispatch failed");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].target, "dispatch");
  EXPECT_EQ(failed[0].level, log::Level::Warn);
  EXPECT_EQ(*failed[0].field("error"), "path `dictionary.fst` is not absolute");
}

}  // namespace
}  // namespace hoana::probe
