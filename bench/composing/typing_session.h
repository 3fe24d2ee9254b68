// Typing sessions through the engine's entry, as the desktop core drives it: every key is one
// encoded request, answered and decoded, and for romanised input also the candidate query its
// refresh asks for. Each key is timed alone; a session starts idle and ends committed.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/key_times.h"
#include "protos/envelope.pb.h"

namespace hoana::bench::typing {

// The desktop's view of one request: the snapshot settings, the generation and the clock.
struct Settings {
  std::string input_mode = "tl";  // "tl", "poj" or "tps"
  bool hanji_first = true;
  std::uint64_t generation = 1;
};

struct Session {
  std::string name;
  Settings settings;
  std::string keys;  // typed one character a key; phonetic symbols go as TpsKey
};

using hoana::bench::KeyTimes;

// The dictionaries of $SOWLAN_DATA_DIR/dictionaries, else the build tree's; false when they
// do not install.
bool install_dictionaries();

class Driver {
 public:
  explicit Driver(Settings settings) : settings_(std::move(settings)) {}

  // One key: the request, and for romanised input the FetchAtPos its refresh asks for. The
  // answer of the last request sent is kept.
  std::chrono::nanoseconds key(const std::string& key);
  // A Lead commit of the first candidate that is not the typed text; for phonetic symbols the
  // conversion as shown. Timed with its refresh. False when nothing was left to commit.
  bool commit_first(std::chrono::nanoseconds& took);
  void reset();
  // The candidate query the desktop sends when the user opens the list.
  std::chrono::nanoseconds open_list();

  // Its candidate list is in list_.
  const engine::ComposingResponse& last() const { return last_; }
  // The text the last commits put into the document.
  const std::string& committed() const { return committed_; }
  bool composing() const { return last_.is_composing(); }

 private:
  engine::Request request() const;
  // Decodes the answer into last_ when keep_answer, its candidates into list_.
  void send(const engine::Request& request, bool keep_answer = true);
  void fetch();
  std::chrono::nanoseconds timed(const engine::Request& request);

  Settings settings_;
  engine::ComposingResponse last_;
  google::protobuf::RepeatedPtrField<engine::CandidateMessage> list_;
  std::string committed_;
  std::int64_t now_ms_ = 0;
};

// Types the session from idle and commits it; appends every key's time. With a pause, waits
// that long before every key and commit, untimed, as a typist's pace leaves caches cold.
void run_session(const Session& session, KeyTimes& times,
                 std::chrono::milliseconds pause = std::chrono::milliseconds(0));

}  // namespace hoana::bench::typing
