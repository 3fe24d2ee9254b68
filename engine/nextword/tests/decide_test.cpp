/*
 * Sends word-selected, backspace, reset, visibility and other requests, written as protobuf text,
 * through requests::handle on an api::Engine, and checks the answered pairs, the decision and the
 * state the engine is left in. The table tests give every row a new copy of a known engine, so no
 * row depends on another. A change of context raises the generation by one, which is why most
 * expected decisions hold 6 after a start at 5. The last test calls decide::split_compound and
 * decide::breaks_context directly, the text rules behind compound pairs and context resets.
 */
#include "engine/nextword/decide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nextword/requests.h"
#include "engine/nextword/tests/messages.h"
#include "protos/common.pb.h"

namespace hoana::nextword {
namespace {

using api::Association;
using testing::normal;
using testing::request;
using testing::text;

// 食 (tsia̍h) selected at 1000000, generation 5.
api::Engine after_tsiah(bool visible = false) { return {"食", "tsia̍h", 1000000, 5, visible}; }

// Previous word and reading first, then the next word and reading. The same pair is expected
// whether 飯 follows 食 as a separate selection or both come as the two parts of one compound.
const Association kTsiahPng{"食", "tsia̍h", "飯", "pn̄g"};

// Roman leads unless hanji_first is passed; the flag matters to the rows that set
// require_roman_mode.
engine::AppConfig config(bool hanji_first = false) {
  engine::AppConfig config;
  config.set_input_mode("tl");
  config.set_is_hanji_first(hanji_first);
  return config;
}

// Pairing needs less than 10000 ms since the previous word: 1009999 - 1000000 = 9999 gives a pair,
// 1010000 gives none, and a clock set back by 1 ms gives none either. The context moves to the new
// word in all three cases.
TEST(Decide, WordSelected) {
  // hanji_first comes last and has a default, so that a row can leave it out.
  struct Case {
    const char* name;
    // An empty {} has no previous word and generation 0, so its first change of context answers
    // generation 1.
    api::Engine before;
    // The fields inside word_selected only; the loop adds the wrapper.
    std::string request;
    // Compared as a vector, so order counts: the pair with the previous word comes first, then the
    // pairs inside the compound from left to right.
    std::vector<Association> pairs;
    // The whole decision in text form. A field left out here, such as predictions_visible, must be
    // missing from the answer's text too, so each row also checks what must not happen.
    std::string decide;
    bool hanji_first = false;
  };
  // Preceding words are taken in order before the text itself. With 食 as context, 飯 pairs with it,
  // the full-width comma then drops the context, so 好 starts anew and pairs with 人. The previous
  // word pairs with a compound as a whole, while compound pairs need as many reading parts as text
  // parts. A reset always cancels the time-out, but clears the predictions only where they were
  // visible.
  const Case cases[] = {
      {"9999 ms after the last word: a pair, and predictions asked for",
       after_tsiah(),
       R"(text: "飯" roman: "pn̄g" trigger_prediction: true input { now_ms: 1009999 })",
       {kTsiahPng},
       R"(effects { reschedule_context_timeout { after_ms: 30000 } }
          effects { query_predictions { word: "飯" roman: "pn̄g" generation: 6 now_ms: 1009999 } }
          current_generation: 6 last_selected_word: "飯")"},
      {"10000 ms after: no pair, still the new context",
       after_tsiah(),
       R"(text: "飯" roman: "pn̄g" input { now_ms: 1010000 })",
       {},
       R"(effects { reschedule_context_timeout { after_ms: 30000 } } current_generation: 6
          last_selected_word: "飯")"},
      {"a clock set back reads as far apart",
       after_tsiah(),
       R"(text: "飯" roman: "pn̄g" input { now_ms: 999999 })",
       {},
       R"(effects { reschedule_context_timeout { after_ms: 30000 } } current_generation: 6
          last_selected_word: "飯")"},
      {"a compound of two parts, no previous word",
       {},
       R"(text: "食 飯" roman: "tsia̍h pn̄g" input { now_ms: 5 })",
       {kTsiahPng},
       R"(effects { reschedule_context_timeout { after_ms: 30000 } } current_generation: 1
          last_selected_word: "食 飯")"},
      {"three parts pair in order, after the previous word",
       after_tsiah(),
       "text: \"飯\\t好\u3000人\" roman: \"pn̄g  hó lâng \" input { now_ms: 1000001 }",
       {{"食", "tsia̍h", "飯\t好\u3000人", "pn̄g  hó lâng "},
        {"飯", "pn̄g", "好", "hó"},
        {"好", "hó", "人", "lâng"}},
       "effects { reschedule_context_timeout { after_ms: 30000 } } current_generation: 6 "
       "last_selected_word: \"飯\\t好\u3000人\""},
      {"two text parts and three reading parts: no compound pairs",
       {},
       R"(text: "食 飯" roman: "tsia̍h pn̄g hó" input { now_ms: 5 })",
       {},
       R"(effects { reschedule_context_timeout { after_ms: 30000 } } current_generation: 1
          last_selected_word: "食 飯")"},
      {"phonetic symbols in the reading: no compound pairs",
       {},
       R"(text: "食 飯" roman: "ㄐㄧㄚㆷ˙ ㄅㆭ˫" input { now_ms: 5 })",
       {},
       R"(effects { reschedule_context_timeout { after_ms: 30000 } } current_generation: 1
          last_selected_word: "食 飯")"},
      {"a part without letters: no compound pairs",
       {},
       R"(text: "食 123" roman: "tsia̍h 123" input { now_ms: 5 })",
       {},
       R"(effects { reschedule_context_timeout { after_ms: 30000 } } current_generation: 1
          last_selected_word: "食 123")"},
      {"U+3002 resets the context and hides the predictions",
       after_tsiah(true),
       R"(text: "。" input { now_ms: 1000001 })",
       {},
       R"(effects { cancel_context_timeout { } }
          effects { clear_predictions_ui { generation: 6 } } current_generation: 6)"},
      {"U+3002 with no predictions shown",
       after_tsiah(),
       R"(text: "。" input { now_ms: 1000001 })",
       {},
       R"(effects { cancel_context_timeout { } } current_generation: 6)"},
      {"digits alone change nothing",
       after_tsiah(true),
       R"(text: "123" input { now_ms: 1000001 })",
       {},
       R"(current_generation: 5 predictions_visible: true last_selected_word: "食")"},
      {"a full-width comma among the preceding words separates them",
       after_tsiah(),
       R"(text: "人" roman: "lâng" input { now_ms: 1000001 }
          preceding { text: "飯" roman: "pn̄g" } preceding { text: "，" }
          preceding { text: "好" roman: "hó" })",
       {kTsiahPng, {"好", "hó", "人", "lâng"}},
       R"(effects { reschedule_context_timeout { after_ms: 30000 } } current_generation: 6
          last_selected_word: "人")"},
      {"digits after a preceding word: that word becomes the context, no query",
       after_tsiah(),
       R"(text: "1" trigger_prediction: true input { now_ms: 1000001 }
          preceding { text: "飯" roman: "pn̄g" })",
       {kTsiahPng},
       R"(effects { reschedule_context_timeout { after_ms: 30000 } } current_generation: 6
          last_selected_word: "飯")"},
      {"digits after a preceding full stop: reset",
       after_tsiah(),
       R"(text: "1" input { now_ms: 1000001 } preceding { text: "." })",
       {},
       R"(effects { cancel_context_timeout { } } current_generation: 6)"},
      {"a comma after preceding words: reset, their pairs kept",
       after_tsiah(),
       R"(text: "," input { now_ms: 1000001 } preceding { text: "飯" roman: "pn̄g" })",
       {kTsiahPng},
       R"(effects { cancel_context_timeout { } } current_generation: 6)"},
      {"roman mode required while Han characters lead: unchanged",
       after_tsiah(),
       R"(text: "飯" roman: "pn̄g" require_roman_mode: true input { now_ms: 1000001 })",
       {},
       R"(current_generation: 5 last_selected_word: "食")",
       true},
      {"roman mode required while roman leads: served",
       after_tsiah(),
       R"(text: "飯" roman: "pn̄g" require_roman_mode: true input { now_ms: 1000001 })",
       {kTsiahPng},
       R"(effects { reschedule_context_timeout { after_ms: 30000 } } current_generation: 6
          last_selected_word: "飯")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // handle changes the engine in place, so each row works on a copy and its starting state stays
    // as written.
    api::Engine engine = c.before;
    const auto answer = requests::handle(request("word_selected { " + c.request + " }"), engine,
                                         config(c.hanji_first));
    // A refused request holds no answer to read, so the test has to stop here instead of going on
    // to the comparisons.
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->pairs, c.pairs);
    // Both sides are printed by the same single-line printer, so the line breaks and indents in
    // the raw strings above don't count.
    EXPECT_EQ(text(answer->response.decide()), normal<engine::DecideResult>(c.decide));
    // The answer's state is the engine's.
    EXPECT_EQ(engine.generation, answer->response.decide().current_generation());
    // After a reset the engine holds no word at all, while the message's string field reads as
    // empty; value_or brings the two to one form.
    EXPECT_EQ(engine.last_selected_word.value_or(""),
              answer->response.decide().last_selected_word());
  }
}

// Backspace makes the character before the cursor the context, with no reading, and asks for
// predictions on it. It also restarts the pairing clock: the word at 2000001 pairs because it is 1
// ms after the backspace, although it is 1000001 ms after the original selection of 食.
TEST(Decide, ABackspaceContextPairsWithAnEmptyReading) {
  api::Engine engine = after_tsiah(true);
  auto answer = requests::handle(
      request(R"(backspace { last_char: "食" input { now_ms: 2000000 } })"), engine, config());
  ASSERT_TRUE(answer.has_value());
  // The query carries no roman field, and the visible predictions stay visible, since no effect
  // clears them.
  EXPECT_EQ(text(answer->response.decide()),
            normal<engine::DecideResult>(
                R"(effects { query_predictions { word: "食" generation: 6 now_ms: 2000000 } }
                   current_generation: 6 predictions_visible: true last_selected_word: "食")"));
  // The engine held tsia̍h for this very character before, so this shows that the old reading is
  // dropped and not kept because the word is equal.
  EXPECT_FALSE(engine.last_selected_reading.has_value());
  answer = requests::handle(
      request(R"(word_selected { text: "飯" roman: "pn̄g" input { now_ms: 2000001 } })"), engine,
      config());
  ASSERT_TRUE(answer.has_value());
  // The missing reading is answered as an empty string, not as a reason to leave the pair out.
  EXPECT_EQ(answer->pairs, (std::vector<Association>{{"食", "", "飯", "pn̄g"}}));
}

// Each row starts with visible predictions at generation 5. Hiding them for a new composition and
// both kinds of reset raise the generation to 6; setting the visibility and
// update_last_selected_word leave it at 5.
TEST(Decide, TheOtherMethods) {
  struct Case {
    const char* name;
    std::string request;
    std::string decide;
  };
  // The time-out and the reset expect the same decision, down to cancelling the time-out. The new
  // composition differs in two ways: it keeps the last word and does not cancel the time-out.
  const Case cases[] = {
      {"a new composition hides the predictions and keeps the word",
       "clear_for_new_composing { input { now_ms: 1 } }",
       R"(effects { clear_predictions_ui { generation: 6 } } current_generation: 6
          last_selected_word: "食")"},
      {"a time-out resets", "context_timeout_fired { input { now_ms: 1 } }",
       R"(effects { cancel_context_timeout { } } effects { clear_predictions_ui { generation: 6 } }
          current_generation: 6)"},
      {"a reset", "reset_all { input { now_ms: 1 } }",
       R"(effects { cancel_context_timeout { } } effects { clear_predictions_ui { generation: 6 } }
          current_generation: 6)"},
      {"visibility is set, nothing else", "set_predictions_visible { visible: false }",
       R"(current_generation: 5 last_selected_word: "食")"},
      {"a nailed segment's word is answered, not acted on",
       R"(update_last_selected_word { text: "飯" roman: "pn̄g" input { now_ms: 1 } })",
       R"(current_generation: 5 predictions_visible: true last_selected_word: "食")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    api::Engine engine = after_tsiah(true);
    const auto answer = requests::handle(request(c.request), engine, config());
    ASSERT_TRUE(answer.has_value());
    // Only selected words make pairs, so none of these methods may answer one.
    EXPECT_TRUE(answer->pairs.empty());
    EXPECT_EQ(text(answer->response.decide()), normal<engine::DecideResult>(c.decide));
  }
  // With the predictions already hidden there is nothing to clear, so the same method must answer
  // without effects.
  api::Engine engine = after_tsiah();
  // The empty input still counts as given: what decoding refuses is a missing input, not a clock
  // of 0.
  const auto clear =
      requests::handle(request("clear_for_new_composing { input { } }"), engine, config());
  ASSERT_TRUE(clear.has_value());
  EXPECT_EQ(clear->response.decide().effects_size(), 0);
}

// A refusal has to come before any change to the engine. The engine starts with a word, visible
// predictions and generation 5, so a partial reset or a raised generation would show.
TEST(Decide, RefusedRequestsLeaveTheEngineUnchanged) {
  struct Case {
    std::string request;
    api::NextWordError error;
  };
  // The empty text sets no method at all. update_last_selected_word needs its clock even though it
  // changes nothing. The filter row asks for generation 5, the engine's own, because a stale
  // request would be answered before its source 7 is looked at.
  const Case cases[] = {
      {"", api::NextWordError::MissingMethod},
      {R"(word_selected { text: "飯" roman: "pn̄g" })", api::NextWordError::MissingDecisionInput},
      {R"(backspace { last_char: "飯" })", api::NextWordError::MissingDecisionInput},
      {"context_timeout_fired { }", api::NextWordError::MissingDecisionInput},
      {"clear_for_new_composing { }", api::NextWordError::MissingDecisionInput},
      {"reset_all { }", api::NextWordError::MissingDecisionInput},
      {R"(update_last_selected_word { text: "飯" })", api::NextWordError::MissingDecisionInput},
      {R"(predict_next { word: "食" })", api::NextWordError::PredictionNotExpanded},
      {R"(filter_predictions { query_generation: 5 raw { hanji: "飯" source: 7 } })",
       api::NextWordError::InvalidSource},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    api::Engine engine = after_tsiah(true);
    const auto answer = requests::handle(request(c.request), engine, config());
    ASSERT_FALSE(answer.has_value());
    // The error is compared as well, so that a request refused for another reason does not pass.
    EXPECT_EQ(answer.error(), c.error);
    EXPECT_EQ(engine.generation, 5u);
    EXPECT_EQ(engine.last_selected_word, "食");
    EXPECT_TRUE(engine.predictions_visible);
  }
  // The wording is fixed here, so a change to the message has to be made in both places.
  EXPECT_EQ(api::describe(api::NextWordError::PredictionNotExpanded),
            "PredictNext must be expanded by engine/dispatch");
}

// Splitting goes by Unicode white space, not just ASCII: U+3000, U+00A0 and U+2028 all separate
// parts. Runs of it count as one separator, and leading or trailing ones make no empty part.
TEST(Decide, TextProperties) {
  struct Split {
    std::string text;
    // Views onto the literals in the table, which live as long as the program.
    std::vector<std::string_view> parts;
  };
  const Split splits[] = {
      {"", {}},
      {" \t\u3000", {}},
      {"食", {"食"}},
      {" 食  飯\u00A0好\n", {"食", "飯", "好"}},
      {"tsia̍h\u2028pn̄g", {"tsia̍h", "pn̄g"}},
      // U+FEFF is no White_Space.
      {"a\uFEFFb", {"a\uFEFFb"}},
  };
  for (const Split& s : splits) {
    SCOPED_TRACE(s.text);
    // The result is compared while s.text is still alive, as the parts are views and not copies.
    EXPECT_EQ(decide::split_compound(s.text), s.parts);
  }
  // The position of the mark decides: ",a" breaks the context because it starts with a comma,
  // while "a," and " ." below do not.
  for (const char* breaking :
       {"!", ",a", ".", ":", ";", "?", "！", "，", "：", "；", "？", "、", "。"}) {
    EXPECT_TRUE(decide::breaks_context(breaking)) << breaking;
  }
  // Empty text must not break the context, and neither do a hyphen, an ellipsis or an opening
  // bracket.
  for (const char* other : {"", "a,", " .", "-", "…", "「"}) {
    EXPECT_FALSE(decide::breaks_context(other)) << other;
  }
}

}  // namespace
}  // namespace hoana::nextword
