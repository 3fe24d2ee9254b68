/*
 * Plays a text script against the composing engine and checks its answers, line by line, as gtest
 * expectations. Each line is turned into engine setup, a request, or an expectation compared with
 * the state left by the last request. Setup and state live in one runner that lasts for the whole
 * script; a "case" line gives it a new engine handle and must come before any other command.
 * Expectations compare strings: the helpers at the end render effects, candidates, commits and
 * preedits into the same notation the script writes. Failures are reported with the script's path
 * and line, and later lines still run.
 */
#include "engine/composing/tests/key_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "engine/composing/handle.h"
#include "engine/composing/kept/user_word_keys.h"
#include "engine/composing/requests.h"
#include "engine/composing/tests/fixture_dictionary.h"
#include "engine/composing/transition.h"
#include "engine/phonetics/unicode.h"
#include "protos/common.pb.h"
#include "protos/text_format.h"

namespace hoana::composing::testing {

namespace {

// The name "shipped" is reserved for the dictionaries built into the product; any other name is
// looked up as a fixture, so a fixture called "shipped" could not be reached.
void install_dictionary(const std::string& name) {
  if (name == "shipped") {
    install_dictionary_dir(SOWLAN_SHIPPED_DICTIONARIES_DIR);
  } else {
    install_dictionary_dir(fixture_dir(name));
  }
}

// Quotes and backslashes get a backslash, so a"b becomes "a\"b" with its outer quotes. Expected
// text in a script has to use this exact form, because it is compared without being unquoted.
std::string in_quotes(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

// The rest of a line: one quoted string, or the text as it stands.
std::string argument(std::string_view rest) {
  // Text that does not open with a quote is taken whole, inner and trailing spaces included.
  // Quotes are needed only for text that itself begins with a quote, or to make edge spaces
  // visible.
  if (rest.empty() || rest.front() != '"') return std::string(rest);
  std::string out;
  for (std::size_t i = 1; i < rest.size(); ++i) {
    // A backslash makes the next character literal, whatever it is, so \n yields n and not a line
    // break. A backslash that ends the line has nothing to escape and is kept as itself.
    if (rest[i] == '\\' && i + 1 < rest.size()) {
      out.push_back(rest[++i]);
    } else if (rest[i] == '"') {
      // The closing quote ends the argument and anything after it is dropped. If there is no
      // closing quote, the text runs to the end of the line.
      break;
    } else {
      out.push_back(rest[i]);
    }
  }
  return out;
}

// The user's stored words as a store would hand them to the walk: each change a new serial.
class ScriptWords final : public api::SpanUserWords {
 public:
  std::uint64_t serial() const override { return serial_; }
  bool empty() const override { return custom_.empty() && learned_.empty(); }
  // Appends the entries whose filing keys, computed for this mode, include exactly the lookup
  // text. Entries come out in the order the script added them. The keys are worked out anew on
  // each call, so nothing has to be updated when a word is added.
  void find(std::string_view lookup_text, phonetics::InputMode mode,
            std::vector<lexicon::continuous::CustomEntry>& custom,
            std::vector<lexicon::continuous::LearnedEntry>& learned) const override {
    std::vector<std::string> keys;
    const auto filed = [&](std::string_view reading, bool is_learned) {
      keys.clear();
      kept::put_filing_keys(reading, mode, is_learned, keys);
      return std::find(keys.begin(), keys.end(), lookup_text) != keys.end();
    };
    for (const auto& entry : custom_) {
      // The limit counts what the caller's vector already holds, and it is tested first so that no
      // keys are computed once the vector is full.
      if (custom.size() < api::kCustomPerSpan && filed(entry.roman, false)) custom.push_back(entry);
    }
    for (const auto& entry : learned_) {
      if (learned.size() < api::kLearnedPerSpan && filed(entry.canonical_tl, true)) {
        learned.push_back(entry);
      }
    }
  }
  void add_custom(std::string roman, std::string hanji) {
    custom_.push_back({std::move(roman), std::move(hanji)});
    ++serial_;
  }
  void add_learned(std::string hanji, std::string roman) {
    learned_.push_back({std::move(hanji), std::move(roman)});
    ++serial_;
  }

 private:
  // Serials of other scripts' words stay apart from these.
  std::uint64_t serial_ = reinterpret_cast<std::uintptr_t>(this);
  std::vector<lexicon::continuous::CustomEntry> custom_;
  std::vector<lexicon::continuous::LearnedEntry> learned_;
};

// Holds what the script has set up and what the last request left behind. Setup commands change
// the fields, send() fills the results, and expect() only reads them.
struct Runner {
  std::string path;
  int line = 0;
  std::unique_ptr<handle::EngineHandle> handle;
  engine::AppConfig config;
  std::uint64_t generation = 1;
  std::optional<engine::ComposingResponse> last;
  std::optional<transition::Outcome> outcome;
  // The candidates of the last answer that had a list.
  std::vector<engine::CandidateMessage> list;
  bool refused = false;
  // Words of the stores, given to every fetch once there are any.
  std::shared_ptr<ScriptWords> words;

  std::string where() const { return path + ":" + std::to_string(line); }

  // Sends one request and records its result for the expectations that follow. There are two
  // routes: a fetch in a case that has stored words goes through query(), because the words must
  // travel with it as user rows; everything else goes through handle_ranked().
  void send(const engine::ComposingRequest& request) {
    if (words && request.has_fetch_at_pos()) {
      api::UserRows rows;
      rows.span_words = words;
      const api::Intent intent =
          requests::fetch_at_pos_intent(request.fetch_at_pos(), std::move(rows), {});
      // This route yields a plain response with no outcome around it, so the outcome of an earlier
      // request is cleared rather than left to be mistaken for this one's.
      refused = false;
      outcome.reset();
      last = handle->query(intent, config, generation);
      list.assign(last->continuous().candidates().begin(), last->continuous().candidates().end());
      return;
    }
    auto answer = handle->handle_ranked(request, config, generation, nullptr);
    refused = !answer.has_value();
    outcome = answer ? std::optional(std::move(*answer)) : std::nullopt;
    // The response is copied out of the outcome so that expectations read it from the same place
    // whichever route was taken. A refusal leaves both empty.
    last = outcome ? std::optional(outcome->response) : std::nullopt;
    // An answer without a list, or a refusal, leaves the earlier list in place. A script can
    // therefore fetch, send something else, and still pick from what was fetched.
    if (last && last->has_continuous()) {
      list.assign(last->continuous().candidates().begin(), last->continuous().candidates().end());
    }
  }

  // A Lead commit of the n-th candidate of the last list, as the desktop sends it.
  void pick(std::size_t n) {
    // Positions count from zero, so a list of three accepts 0 to 2. Past the end nothing is sent,
    // and later expectations still see the previous answer.
    if (n >= list.size()) {
      ADD_FAILURE() << where() << ": no candidate " << n;
      return;
    }
    engine::ComposingRequest r;
    *r.mutable_commit_continuous() =
        requests::commit_of_candidate(list[n], engine::COMMIT_SCRIPT_CODE_LEAD);
    send(r);
  }

  // Builds the request for a command and sends it once at the end. Branches that return early have
  // either done their own sending or failed.
  void key(const std::string& command, const std::string& text) {
    engine::ComposingRequest r;
    if (command == "type") {
      // One request goes out per code point, not per byte, so a multi-byte letter is never split.
      // Expectations see only the answer to the last one, and empty text sends nothing. By
      // contrast, "append" delivers the whole text in one request.
      for (auto item : phonetics::unicode::code_points(text)) {
        r.mutable_append()->set_char_(text.substr(item.offset, item.length));
        send(r);
      }
      return;
    }
    if (command == "append")
      r.mutable_append()->set_char_(text);
    else if (command == "append_repeat") {
      // Takes a count and a unit separated by white space: "3 ab" becomes a single append of
      // "ababab". The unit cannot contain a space.
      std::istringstream in(text);
      int count = 0;
      std::string unit;
      in >> count >> unit;
      std::string all;
      for (int i = 0; i < count; ++i) all += unit;
      r.mutable_append()->set_char_(all);
    } else if (command == "start")
      r.mutable_start()->set_text(text);
    else if (command == "replace")
      r.mutable_replace_last()->set_replacement(text);
    else if (command == "insert")
      r.mutable_commit_preedit_then_insert_external()->set_text(text);
    else if (command == "telex")
      r.mutable_telex_key()->set_key(text);
    else if (command == "tps")
      r.mutable_tps_key()->set_key(text);
    else if (command == "hyphen")
      r.mutable_append_hyphen();
    else if (command == "delete")
      r.mutable_delete_backward();
    else if (command == "commit_raw")
      r.mutable_commit_raw();
    else if (command == "commit_shown")
      r.mutable_commit_as_shown();
    else if (command == "commit_typed")
      r.mutable_commit_as_typed();
    else if (command == "reset")
      r.mutable_reset();
    else if (command == "fetch")
      r.mutable_fetch_at_pos();
    else if (command == "fetch_typed")
      r.mutable_fetch_at_pos()->set_literal_roman_candidate_disabled(true);
    else if (command == "pick") {
      pick(std::stoul(text));
      return;
    } else if (command == "commit_candidate") {
      // Builds a commit by hand instead of from the list, so it needs no earlier fetch. The text
      // serves as both canonical text and roman, and the consumed length is fixed at one byte.
      auto* pick = r.mutable_commit_continuous();
      pick->set_script(engine::COMMIT_SCRIPT_CODE_LEAD);
      pick->set_consumed_bytes(1);
      pick->set_canonical_text(text);
      pick->set_roman(text);
    } else if (command == "commit_prediction") {
      auto* pick = r.mutable_commit_prediction();
      pick->set_script(engine::COMMIT_SCRIPT_CODE_LEAD);
      pick->set_hanji(text);
      pick->set_roman(text);
    } else if (command == "no_method") {
    } else if (command == "left")
      r.mutable_move_caret()->set_direction(engine::CARET_DIRECTION_CODE_LEFT);
    else if (command == "right")
      r.mutable_move_caret()->set_direction(engine::CARET_DIRECTION_CODE_RIGHT);
    else if (command == "home")
      r.mutable_move_caret()->set_direction(engine::CARET_DIRECTION_CODE_START);
    else if (command == "end")
      r.mutable_move_caret()->set_direction(engine::CARET_DIRECTION_CODE_END);
    else if (command == "move") {
      // The number is cast without a check, so a script can send a direction that has no named
      // command here.
      r.mutable_move_caret()->set_direction(
          static_cast<engine::CaretDirectionCode>(std::stoi(text)));
    } else {
      ADD_FAILURE() << where() << ": unknown command " << command;
      return;
    }
    // For "no_method" the request arrives here with nothing set, and is sent that way.
    send(r);
  }

  // Compares one aspect of the recorded state with the rest of the script line, taken verbatim. It
  // sends nothing, so several expectations can follow one request.
  void expect(const std::string& command, const std::string& rest) {
    // Must be handled before the check on the last answer, since a refused request leaves no
    // answer.
    if (command == "error") {
      EXPECT_TRUE(refused) << where();
      return;
    }
    // Also reached when the case has not sent a request yet.
    if (!last) {
      ADD_FAILURE() << where() << ": the last request was refused";
      return;
    }
    if (command == "candidate") {
      const std::size_t space = rest.find(' ');
      const std::size_t n = std::stoul(rest.substr(0, space));
      // A position past the end renders as none, so "candidate 3 none" asserts that the list has
      // at most three entries.
      const std::string got = n < list.size() ? candidate_text(list[n]) : "none";
      EXPECT_EQ(got, space == std::string::npos ? "" : rest.substr(space + 1)) << where();
    } else if (command == "candidates") {
      // Counts the kept list, which may be older than the last answer; "list" tells whether the
      // last answer carried one itself.
      EXPECT_EQ(list.size(), std::stoul(rest)) << where();
    } else if (command == "list") {
      EXPECT_EQ(last->has_continuous() ? "yes" : "no", rest) << where();
    } else if (command == "commit") {
      EXPECT_EQ(commit_text(*last), rest) << where();
    } else if (command == "learned") {
      const auto& p = outcome->learned_phrase;
      EXPECT_EQ(p ? in_quotes(p->hanji) + " " + in_quotes(p->roman) : "none", rest) << where();
    } else if (command == "usage") {
      const auto& u = outcome->usage;
      EXPECT_EQ(u ? in_quotes(u->word) + " " + in_quotes(u->tl) + " " +
                        (u->hanji ? in_quotes(*u->hanji) : "-")
                  : "none",
                rest)
          << where();
    } else if (command == "preedit") {
      EXPECT_EQ(preedit_text(*last), rest) << where();
    } else if (command == "effects") {
      EXPECT_EQ(effects_text(*last), rest) << where();
    } else if (command == "composing") {
      EXPECT_EQ(last->is_composing() ? "yes" : "no", rest) << where();
    }
  }

  void run_line(std::string_view text) {
    // Only a # in the first column marks a comment. Leading spaces are not skipped.
    if (text.empty() || text.front() == '#') return;
    const std::size_t space = text.find(' ');
    const std::string command(text.substr(0, space));
    // A command without a space gets an empty rest, so a bare "effects" line asserts that there
    // were no effects.
    const std::string_view rest = space == std::string_view::npos ? "" : text.substr(space + 1);
    if (command == "case") {
      // Everything the runner holds for a case is put back to its start, so cases do not lean on
      // each other. The installed dictionary is not among it: a case that depends on one should
      // name it.
      handle = std::make_unique<handle::EngineHandle>();
      config = engine::AppConfig();
      generation = 1;
      last.reset();
      outcome.reset();
      list.clear();
      refused = false;
      words.reset();
    } else if (!handle) {
      ADD_FAILURE() << where() << ": a script begins with a case";
    } else if (command == "config") {
      // Starts from defaults each time, so a config line replaces the one before it and fields it
      // leaves out do not carry over.
      config = engine::AppConfig();
      auto parsed = protos::parse_text(rest, &config);
      EXPECT_TRUE(parsed.has_value()) << where() << ": " << parsed.error();
    } else if (command == "generation") {
      generation = std::stoull(std::string(rest));
    } else if (command == "dictionary") {
      install_dictionary(std::string(rest));
    } else if (command == "custom_word" || command == "learned_phrase") {
      // custom_word ROMAN HANJI, learned_phrase HANJI ROMAN
      const std::size_t gap = rest.find(' ');
      // The split is at the first space and quotes are not decoded, so only the second part may
      // contain spaces: "learned_phrase X a b" gives hanji X and roman "a b".
      std::string first(rest.substr(0, gap));
      std::string second(gap == std::string_view::npos ? "" : rest.substr(gap + 1));
      // Created on first use, because its mere presence switches fetches to the other route in
      // send().
      if (!words) words = std::make_shared<ScriptWords>();
      if (command == "custom_word") {
        words->add_custom(std::move(first), std::move(second));
      } else {
        words->add_learned(std::move(first), std::move(second));
      }
    } else if (command == "preedit" || command == "effects" || command == "composing" ||
               command == "error" || command == "candidate" || command == "candidates" ||
               command == "list" || command == "commit" || command == "learned" ||
               command == "usage") {
      // Passed on with its quotes, since the rendered text it is compared with has them too.
      // Engine commands below get the unquoted argument instead.
      expect(command, std::string(rest));
    } else {
      key(command, argument(rest));
    }
  }
};

}  // namespace

// Renders one effect as a name with its fields in parentheses. Changing a spelling here breaks the
// scripts that expect it.
std::string effect_text(const engine::Effect& e) {
  switch (e.kind_case()) {
    case engine::Effect::kUpdatePreedit:
      return "update_preedit(" + in_quotes(e.update_preedit().display()) + "," +
             std::to_string(e.update_preedit().caret_utf16()) + ")";
    case engine::Effect::kClearPreeditWithoutCommit:
      return "clear_preedit";
    case engine::Effect::kCommitTextReplacingPreedit:
      return "commit(" + in_quotes(e.commit_text_replacing_preedit().text()) + ")";
    case engine::Effect::kClearCandidates:
      return "clear_candidates";
    case engine::Effect::kRefreshCandidates:
      return "refresh_candidates";
    case engine::Effect::kResetCandidateContext:
      return "reset_context";
    case engine::Effect::kNextWordUpdateLastSelectedWord:
      return "last_word(" + in_quotes(e.next_word_update_last_selected_word().text()) + "," +
             in_quotes(e.next_word_update_last_selected_word().roman()) + ")";
    case engine::Effect::kNextWordWordSelected: {
      const auto& s = e.next_word_word_selected();
      std::string out = "word_selected(" + in_quotes(s.text()) + "," + in_quotes(s.roman()) + "," +
                        (s.trigger_prediction() ? "trigger" : "quiet");
      // Preceding words follow as text/roman pairs, for example
      // word_selected("b","y",trigger,"a"/"x").
      for (const auto& word : s.preceding()) {
        out += "," + in_quotes(word.text()) + "/" + in_quotes(word.roman());
      }
      return out + ")";
    }
    case engine::Effect::kNextWordClearForNewComposing:
      return "clear_for_new";
    case engine::Effect::KIND_NOT_SET:
      break;
  }
  // Reached when no kind is set, and also for any kind without a case above.
  return "empty_effect";
}

std::string candidate_text(const engine::CandidateMessage& c) {
  // A missing hanji is a bare -, which differs from an empty one, shown as "".
  return in_quotes(c.display_text()) + " " + in_quotes(c.roman()) + " " +
         (c.has_hanji() ? in_quotes(c.hanji()) : "-") + " " +
         std::to_string(c.consumed_span_end()) + " " + std::to_string(c.syllable_count());
}

std::string commit_text(const engine::ComposingResponse& response) {
  if (!response.has_commit()) return "none";
  const engine::CommitResolution& c = response.commit();
  // Indexed by the numeric value of the outcome, so the order must follow the enum. Values outside
  // 0 to 3 give "unknown" instead of reading past the array.
  static constexpr const char* kOutcomes[] = {"unspecified", "nailed", "finalized", "ignored"};
  const int outcome = c.outcome();
  std::string out = outcome >= 0 && outcome < 4 ? kOutcomes[outcome] : "unknown";
  out += " " + in_quotes(c.document_text());
  // The flags appear only when set and in this order, so a full line reads: nailed "x" roman
  // space.
  if (c.wrote_romanization()) out += " roman";
  if (c.earns_auto_space()) out += " space";
  return out;
}

// Effects keep the order of the response and are joined by single spaces, so a script checks their
// sequence as well as their content.
std::string effects_text(const engine::ComposingResponse& response) {
  std::string out;
  for (const engine::Effect& effect : response.effect()) {
    if (!out.empty()) out += ' ';
    out += effect_text(effect);
  }
  return out;
}

std::string preedit_text(const engine::ComposingResponse& response) {
  return in_quotes(response.preedit().raw_input()) + " " +
         in_quotes(response.preedit().display_text()) + " " +
         std::to_string(response.preedit().caret_utf16());
}

void run_key_script(const std::string& path) {
  std::ifstream in(path);
  // A fatal assertion returns from this function only; the calling test goes on unless it checks
  // for the failure.
  ASSERT_TRUE(in) << "cannot read " << path;
  Runner runner;
  runner.path = path;
  std::string text;
  while (std::getline(in, text)) {
    // Counted before the line runs, and for blank and comment lines too, so reported numbers match
    // the script file.
    ++runner.line;
    runner.run_line(text);
  }
}

}  // namespace hoana::composing::testing
