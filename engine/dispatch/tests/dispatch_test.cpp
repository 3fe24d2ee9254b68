/*
 * Checks the id, error code, payload and log records of the entry's answers to requests that are
 * served, refused or cut short by an exception. Cases are mostly protobuf text, which is parsed,
 * encoded, sent and decoded again; where exact bytes or the exception barrier matter, the tests
 * call the entry's functions directly. The engines behind the entry are process-wide, so a
 * composition begun by one request is still there for the next of the same generation, and
 * requests within a test depend on their order. A listener registered during static initialisation
 * resets the engines around each test.
 */
#include "engine/dispatch/dispatch.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/composing/handle.h"
#include "engine/dispatch/tests/entry.h"
#include "engine/dispatch/tests/fresh_engines.h"
#include "engine/log/log.h"

namespace hoana::dispatch {
namespace {

using testing::answer;
using testing::answer_bytes;

// Prefix for composing requests. The trailing space lets an `id:` field follow directly, and the
// fixed generation makes successive requests address the same composition.
const std::string kTl = "generation: 1 config_snapshot { input_mode: \"tl\" } ";

// Every test of the binary starts with nothing installed, no user data and no composition.
[[maybe_unused]] const bool kFreshEngines = testing::FreshEnginesForEveryTest::install();

// The first case relies on no dictionary being installed when the test starts, and the installs
// after it are all expected to fail. Each failure must come back as a code in a normal answer
// without a payload.
TEST(Entry, LexiconFailuresAnswerTheCodeOfTheirKind) {
  char dir_template[] = "/tmp/sowlan-dispatch.XXXXXX";
  ASSERT_NE(::mkdtemp(dir_template), nullptr);
  const std::filesystem::path dir = dir_template;
  // The files exist and can be read, so an install naming them gets past opening and fails on
  // their content. That separates the parse failure of case 5 from the IO failure of case 4, whose
  // paths do not exist.
  for (const char* name : {"dictionary.fst", "dictionary.bin", "association.bin"}) {
    std::ofstream(dir / name) << "not a dictionary file at all, long enough to be read";
  }
  const std::string garbage = "trie_path: \"" + (dir / "dictionary.fst").string() +
                              "\" dictionary_bin_path: \"" + (dir / "dictionary.bin").string() +
                              "\" association_bin_path: \"" + (dir / "association.bin").string() +
                              "\"";
  struct Case {
    std::string request;
    engine::ErrorCode code;
  };
  // In case 2 the doubled backslash leaves `\000` for the protobuf text parser, which turns it
  // into a NUL byte inside the path. Case 3 gives a relative path, and case 6 names no method at
  // all.
  const Case cases[] = {
      {"id: 1 lexicon { search_with_sources { input: \"a\" limit: 1 } }",
       engine::ERROR_CODE_FAIL_INVARIANT},  // NotInitialized
      {"id: 2 lexicon { install { trie_path: \"/a\\000b\" } }", engine::ERROR_CODE_FAIL_PARSE},
      {"id: 3 lexicon { install { trie_path: \"dictionary.fst\" } }",
       engine::ERROR_CODE_FAIL_PARSE},  // NotAbsolute
      {"id: 4 lexicon { install { trie_path: \"/nowhere/dictionary.fst\" "
       "dictionary_bin_path: \"/nowhere/b\" association_bin_path: \"/nowhere/c\" } }",
       engine::ERROR_CODE_FAIL_IO},  // Mmap
      {"id: 5 lexicon { install { " + garbage + " } }", engine::ERROR_CODE_FAIL_PARSE},
      {"id: 6 lexicon { }", engine::ERROR_CODE_FAIL_INVARIANT},
  };
  log::ScopedCapture capture;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const engine::Response response = answer(c.request);
    // A request that decoded keeps its id even when its route refuses it, unlike undecodable
    // bytes, which are answered under id 0.
    EXPECT_NE(response.id(), 0u);
    EXPECT_EQ(response.error(), c.code);
    EXPECT_EQ(response.payload_case(), engine::Response::PAYLOAD_NOT_SET);
  }
  // Cases 1 to 5 name a method and are logged as failed dispatches. Case 6 has none and is logged
  // under its own message, so the two counts add up to the six requests.
  EXPECT_EQ(capture.events("lexicon dispatch failed").size(), 5u);
  EXPECT_EQ(capture.events("lexicon request missing method").size(), 1u);
  std::filesystem::remove_all(dir);
}

TEST(Entry, BytesThatAreNoRequestAreRefusedWithIdZero) {
  struct Case {
    const char* name;
    std::string bytes;
    engine::ErrorCode code;
    // The decoder's account of the fault, where there is one.
    const char* recorded;
  };
  // Zero bytes are a valid encoding of a protobuf message with every field at its default. That
  // case therefore decodes and is refused for its missing payload instead, with another code and
  // no decoder message to record.
  const Case cases[] = {
      {"garbage", "\xFF\xFF", engine::ERROR_CODE_FAIL_PARSE,
       "failed to decode hoana.engine.Request: invalid tag"},
      {"invalid UTF-8 in a text", std::string("\x08\x03\x5A\x05\x5A\x03\x0A\x01\xFF", 9),
       engine::ERROR_CODE_FAIL_PARSE,
       "failed to decode hoana.engine.Request: Request.composing: ComposingRequest.append: "
       "Append.char: invalid UTF-8"},
      {"cut off", "\x08", engine::ERROR_CODE_FAIL_PARSE,
       "failed to decode hoana.engine.Request: Request.id: invalid varint"},
      {"zero bytes", "", engine::ERROR_CODE_FAIL_INVARIANT, nullptr},
  };
  log::ScopedCapture capture;
  std::vector<std::string> recorded;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.recorded) recorded.emplace_back(c.recorded);
    // The raw answer is kept as well as the decoded one, since the comparison at the end of the
    // loop is on exact bytes.
    const std::string answered = process_request(c.bytes);
    engine::Response response;
    ASSERT_TRUE(response.ParseFromString(answered));
    EXPECT_EQ(response.id(), 0u);
    EXPECT_EQ(response.error(), c.code);
    EXPECT_EQ(response.payload_case(), engine::Response::PAYLOAD_NOT_SET);
    // Neither the id 0 nor a payload is written.
    EXPECT_EQ(answered, std::string("\x10") + static_cast<char>(c.code));
  }
  // The messages are compared as a whole list, so a missing, extra or reordered record fails. A
  // record without the field contributes a placeholder, which shows up in the mismatch instead of
  // an empty optional being dereferenced.
  std::vector<std::string> errors;
  for (const auto& record : capture.events("engine request decode failed")) {
    errors.push_back(record.field("error") ? *record.field("error") : "(no error field)");
  }
  EXPECT_EQ(errors, recorded);
  EXPECT_EQ(capture.events("engine request missing payload").size(), 1u);
}

TEST(Entry, ServicesAnswerUnderTheRequestsId) {
  engine::Response phonetics = answer("id: 5 phonetics { tl_to_poj { input: \"tsiann\" } }");
  EXPECT_EQ(phonetics.id(), 5u);
  EXPECT_EQ(phonetics.error(), engine::ERROR_CODE_OK);
  EXPECT_TRUE(phonetics.has_phonetics());
  // An Ok answer writes no error field.
  EXPECT_EQ(encode(phonetics).substr(0, 3), std::string("\x08\x05\x52"));
  EXPECT_EQ(answer("id: 6 phonetics { }").error(), engine::ERROR_CODE_FAIL_INVARIANT);
  EXPECT_EQ(answer("id: 7 case_transform { }").error(), engine::ERROR_CODE_FAIL_INVARIANT);
  // The same transform is sent twice under the poj input mode. Only the snapshot's
  // force_lowercase_nasal_marker differs, so the change from ᴺ to ⁿ shows that the route passes
  // the config on.
  const std::string nasal = "case_transform { uppercase_tone_char { input: \"ⁿ\" } }";
  EXPECT_EQ(answer("id: 8 config_snapshot { input_mode: \"poj\" } " + nasal)
                .case_transform()
                .string_result()
                .output(),
            "ᴺ");
  EXPECT_EQ(answer("id: 9 config_snapshot { input_mode: \"poj\" force_lowercase_nasal_marker: "
                   "true } " +
                   nasal)
                .case_transform()
                .string_result()
                .output(),
            "ⁿ");
  // A next-word request without a method is refused by the next-word engine.
  const engine::Response nextword = answer("id: 11 nextword { }");
  EXPECT_EQ(nextword.id(), 11u);
  EXPECT_EQ(nextword.error(), engine::ERROR_CODE_FAIL_INVARIANT);
  EXPECT_EQ(nextword.payload_case(), engine::Response::PAYLOAD_NOT_SET);
  // A user-data request without a method is refused by the user-data service.
  const engine::Response refused = answer("id: 10 user_data { }");
  EXPECT_EQ(refused.id(), 10u);
  EXPECT_EQ(refused.error(), engine::ERROR_CODE_FAIL_INVARIANT);
  EXPECT_EQ(refused.payload_case(), engine::Response::PAYLOAD_NOT_SET);
}

TEST(Entry, ComposingRequestsReachTheOneComposingEngine) {
  log::ScopedCapture capture;
  EXPECT_EQ(
      answer(kTl + "id: 1 composing { append { char: \"t\" } }").composing().preedit().raw_input(),
      "t");
  // No snapshot: the default settings, not a refusal.
  const engine::Response defaults =
      answer("generation: 1 id: 2 composing { append { char: \"a\" } }");
  EXPECT_EQ(defaults.error(), engine::ERROR_CODE_OK);
  EXPECT_EQ(defaults.composing().preedit().raw_input(), "ta");
  const engine::Response missing = answer(kTl + "id: 3 composing { }");
  EXPECT_EQ(missing.id(), 3u);
  EXPECT_EQ(missing.error(), engine::ERROR_CODE_FAIL_INVARIANT);
  const auto failed = capture.events("composing dispatch failed");
  // An ASSERT, because the next line indexes the first record.
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(*failed[0].field("error"), "composing request missing method");
  // The composition survived; a query of another generation sees idle, without an error.
  EXPECT_EQ(answer(kTl + "id: 4 composing { fetch_at_pos { } }").composing().preedit().raw_input(),
            "ta");
  // The entry builds a query's answer on its arena; decoding and routing alone give the same.
  engine::Request fetch;
  ASSERT_TRUE(protos::parse_text(kTl + "id: 6 composing { fetch_at_pos { } }", &fetch));
  const std::string bytes = fetch.SerializeAsString();
  // The query leaves the composition as it was, so the same bytes can be answered twice and the
  // two encodings compared byte for byte.
  EXPECT_EQ(process_request(bytes), encode(run(bytes)));
  const engine::Response stale = answer("generation: 9 id: 5 composing { fetch_at_pos { } }");
  EXPECT_EQ(stale.error(), engine::ERROR_CODE_OK);
  EXPECT_TRUE(stale.composing().has_preedit());
  EXPECT_EQ(stale.composing().preedit().raw_input(), "");
  EXPECT_FALSE(stale.composing().is_composing());
}

TEST(Entry, AFaultBelowTheEntryIsAnsweredAndTheNextRequestIsServed) {
  log::ScopedCapture capture;
  // The second fault throws an int, which a handler for std::exception alone would let through.
  // Both lambdas need the explicit return type, as a body that only throws would otherwise deduce
  // void.
  for (const auto& fault : std::initializer_list<std::function<std::string()>>{
           []() -> std::string { throw std::runtime_error("fault"); },
           []() -> std::string { throw 7; }}) {
    engine::Response response;
    ASSERT_TRUE(response.ParseFromString(detail::guarded(fault)));
    EXPECT_EQ(response.id(), 0u);
    EXPECT_EQ(response.error(), engine::ERROR_CODE_FAIL_INTERNAL);
  }
  const auto panicked = capture.events("engine dispatch panicked");
  // Read before the composing fault further down, so exactly the two faults of the loop are
  // counted.
  ASSERT_EQ(panicked.size(), 2u);
  EXPECT_EQ(panicked[0].level, log::Level::Error);
  EXPECT_EQ(panicked[0].target, "dispatch");

  // A fault inside a composing transition: answered, the half-changed composition dropped,
  // the engine still serving.
  answer(kTl + "id: 1 composing { append { char: \"tai\" } }");
  engine::Response faulted;
  ASSERT_TRUE(faulted.ParseFromString(detail::guarded([] {
    // The transition overwrites the raw input and then throws, leaving the state changed but the
    // transition unfinished. It runs at generation 1, the one holding "tai" from the request
    // above.
    composing::handle::EngineHandle::instance().mutate(
        1, [](composing::api::Engine& engine) -> composing::transition::Outcome {
          engine.state()->raw_input = "half";
          throw std::logic_error("fault");
        });
    return std::string();
  })));
  EXPECT_EQ(faulted.error(), engine::ERROR_CODE_FAIL_INTERNAL);
  const engine::Response next = answer(kTl + "id: 2 composing { append { char: \"a\" } }");
  EXPECT_EQ(next.error(), engine::ERROR_CODE_OK);
  // Had the old composition survived, the text would be "taia"; had the half-made change survived,
  // "halfa". Plain "a" shows that the engine started again from empty.
  EXPECT_EQ(next.composing().preedit().raw_input(), "a");
}

TEST(Entry, EncodeErrorIsTheBareCode) {
  // The same two-byte form that undecodable requests get: the error field's tag, then the code,
  // with neither id nor payload.
  EXPECT_EQ(encode_error(engine::ERROR_CODE_FAIL_IO), std::string("\x10\x03"));
}

}  // namespace
}  // namespace hoana::dispatch
