#include "bench/composing/typing_session.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "bench/shipped_dictionaries.h"
#include "engine/composing/requests.h"
#include "engine/dispatch/dispatch.h"
#include "engine/lexicon/handle.h"
#include "engine/phonetics/tps.h"
#include "engine/phonetics/unicode.h"

namespace hoana::bench::typing {

namespace {

using Clock = std::chrono::steady_clock;

bool is_phonetic(const std::string& key) {
  return phonetics::unicode::code_point_count(key) == 1 &&
         (phonetics::tps::is_phonetic_symbol(
              phonetics::unicode::first_code_point(key).code_point) ||
          phonetics::tps::is_tps_tone_mark(phonetics::unicode::first_code_point(key).code_point));
}

// Picks beyond this many end the commit: no sentence needs more.
constexpr int kMostPicks = 64;

// A brisk typist's time between keys.
constexpr std::int64_t kKeyGapMs = 120;

}  // namespace

bool install_dictionaries() {
  static const bool ok = [] {
    const std::filesystem::path dir = shipped_dictionaries_dir();
    lexicon::paths::LexiconPaths paths;
    paths.trie = dir / "dictionary.fst";
    paths.dictionary_bin = dir / "dictionary.bin";
    paths.association_bin = dir / "association.bin";
    paths.syllable_inventory = dir / "syllables.fst";
    const bool installed = lexicon::handle::EngineHandle::install(paths).has_value();
    // The checks and marks that follow the install, done before a typist's first pause ends.
    lexicon::handle::STATE().wait_after_install();
    return installed;
  }();
  return ok;
}

engine::Request Driver::request() const {
  engine::Request r;
  r.set_generation(settings_.generation);
  engine::AppConfig* config = r.mutable_config_snapshot();
  config->set_input_mode(settings_.input_mode);
  config->set_is_hanji_first(settings_.hanji_first);
  if (settings_.input_mode == "tps") config->mutable_hanji_conversion();
  return r;
}

void Driver::send(const engine::Request& r, bool keep_answer) {
  engine::Response response;
  response.ParseFromString(dispatch::process_request(r.SerializeAsString()));
  // The decoded answer's parts are taken, not copied: a desktop reads them once.
  engine::ComposingResponse& answer = *response.mutable_composing();
  if (answer.has_continuous()) list_.Swap(answer.mutable_continuous()->mutable_candidates());
  for (const engine::Effect& effect : answer.effect()) {
    if (effect.has_commit_text_replacing_preedit()) {
      committed_ += effect.commit_text_replacing_preedit().text();
    }
  }
  if (keep_answer) last_.Swap(&answer);
}

void Driver::fetch() {
  engine::Request r = request();
  // The desktop's clock, as it sends it: usage rows decay by it. It moves on by a typist's gap
  // between keys, not by the bench's pace, so no two keys share a millisecond as they never do
  // in real typing (what is kept for one clock would otherwise serve the next key).
  if (now_ms_ == 0) {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    now_ms_ = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  }
  now_ms_ += kKeyGapMs;
  r.mutable_composing()->mutable_fetch_at_pos()->set_now_ms(now_ms_);
  send(r, false);  // the key's answer stands; the list is kept
}

std::chrono::nanoseconds Driver::timed(const engine::Request& r) {
  const Clock::time_point start = Clock::now();
  send(r);
  const bool refresh =
      std::any_of(last_.effect().begin(), last_.effect().end(),
                  [](const engine::Effect& e) { return e.has_refresh_candidates(); });
  if (refresh && settings_.input_mode != "tps") fetch();
  return Clock::now() - start;
}

std::chrono::nanoseconds Driver::key(const std::string& key) {
  engine::Request r = request();
  if (is_phonetic(key) || (settings_.input_mode == "tps" && key == " ")) {
    r.mutable_composing()->mutable_tps_key()->set_key(key);
  } else {
    r.mutable_composing()->mutable_append()->set_char_(key);
  }
  return timed(r);
}

bool Driver::commit_first(std::chrono::nanoseconds& took) {
  if (!last_.is_composing()) return false;
  engine::Request r = request();
  if (settings_.input_mode == "tps") {
    r.mutable_composing()->mutable_commit_as_shown();
    took = timed(r);
    return true;
  }
  if (list_.empty()) fetch();
  const engine::CandidateMessage* pick = nullptr;
  for (const engine::CandidateMessage& c : list_) {
    if (c.has_hanji()) {
      pick = &c;
      break;
    }
  }
  if (pick == nullptr && !list_.empty()) pick = &list_.Get(0);
  if (pick == nullptr) {
    r.mutable_composing()->mutable_commit_raw();
  } else {
    *r.mutable_composing()->mutable_commit_continuous() =
        composing::requests::commit_of_candidate(*pick, engine::COMMIT_SCRIPT_CODE_LEAD);
  }
  list_.Clear();
  took = timed(r);
  if (last_.has_commit() && last_.commit().outcome() == engine::COMMIT_OUTCOME_IGNORED) {
    engine::Request raw = request();
    raw.mutable_composing()->mutable_commit_raw();
    took += timed(raw);
  }
  return true;
}

std::chrono::nanoseconds Driver::open_list() {
  const Clock::time_point start = Clock::now();
  fetch();
  return Clock::now() - start;
}

void Driver::reset() {
  engine::Request r = request();
  r.mutable_composing()->mutable_reset();
  send(r);
  list_.Clear();
  committed_.clear();
}

void run_session(const Session& session, KeyTimes& times, std::chrono::milliseconds pause) {
  const auto wait = [pause] {
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
  };
  Driver driver(session.settings);
  driver.reset();
  for (auto item : phonetics::unicode::code_points(session.keys)) {
    wait();
    times.push_back(driver.key(session.keys.substr(item.offset, item.length)));
  }
  std::chrono::nanoseconds took{};
  for (int picks = 0; picks < kMostPicks; ++picks) {
    wait();
    if (!driver.commit_first(took)) break;
    times.push_back(took);
  }
}

}  // namespace hoana::bench::typing
