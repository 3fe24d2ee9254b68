/*
 * Types sentences of the corpus through the engine's request entry and counts how far the text it
 * writes differs from the text expected. sentences_of_line cuts runs of well-formed words out of a
 * corpus line, and a Typist sends their syllables, fetches candidates and commits them until
 * nothing is being composed. type_sentences takes the first candidate each time, with no user data
 * opened by it. learn_sentences opens the user stores, notes the first candidate shown, corrects
 * the sentence and waits for the writes before the next. The stores belong to the process and stay
 * open, so a run without learning has to come before it.
 */
#include "tools/corpus-eval/sentence_eval.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <span>
#include <thread>

#include "engine/composing/requests.h"
#include "engine/dispatch/dispatch.h"
#include "engine/lexicon/dictionary_filters.h"
#include "engine/phonetics/unicode.h"
#include "engine/userdata/handle.h"
#include "protos/envelope.pb.h"
#include "tools/dictbuild/corpus_index.h"

namespace hoana::corpus_eval {

namespace {

// The engine refuses keys past 256 characters; a typed syllable takes at most 7.
constexpr std::size_t kMostSyllables = 32;
// No sentence needs more picks than it has syllables; this ends a list that never shrinks.
constexpr int kMostPicks = 64;

// Empty pieces are dropped, so repeated, leading and trailing separators do no harm: "a--b" split
// at '-' gives "a" and "b". The pieces point into text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The code points of text, for matching candidates against what is still to be written.
std::size_t characters_of(std::string_view text) {
  return phonetics::unicode::code_point_count(text);
}

// Plays one user at one input field. Each composing request goes through send, which keeps last_
// and committed_ in step with the answers, so the loops can ask whether anything is still being
// composed and what has been written. Starting a sentence resets both the engine and the written
// text, and one Typist can thus serve many sentences in turn.
class Typist {
 public:
  // learning: the clock on every request and the next-word effects forwarded, as the desktop
  // does; without it the engine sees no time and no word before the list.
  explicit Typist(bool learning = false) : learning_(learning) {
    base_.set_generation(1);
    base_.mutable_config_snapshot()->set_input_mode("tl");
    base_.mutable_config_snapshot()->set_is_hanji_first(true);
  }

  // A commit may write just the beginning of the sentence, so the list is fetched again after each
  // pick until the composition ends.
  std::string type(const Sentence& sentence, bool tones) {
    type_keys(sentence, tones);
    for (int picks = 0; picks < kMostPicks && last_.is_composing(); ++picks) {
      const engine::ComposingResponse list = fetch();
      if (list.continuous().candidates().empty()) {
        // With no candidate left the typed letters are written as they are. They then count as
        // errors in the result instead of being lost from it.
        send([](engine::ComposingRequest& r) { r.mutable_commit_raw(); });
        break;
      }
      commit(list.continuous().candidates(0));
    }
    return committed_;
  }

  // The sentence typed afresh; the first candidate of its list as shown, empty when none. The
  // composition stays for correct().
  std::string shown(const Sentence& sentence, bool tones) {
    type_keys(sentence, tones);
    if (!last_.is_composing()) return {};
    const engine::ComposingResponse list = fetch();
    if (list.continuous().candidates().empty()) return {};
    return list.continuous().candidates(0).display_text();
  }

  // Ends the composition as a user who knows the sentence: each time the candidate of the list
  // that writes the longest beginning of what is still to be written (the first candidate when
  // it is right), the first one when none does.
  void correct(std::string_view expected) {
    for (int picks = 0; picks < kMostPicks && last_.is_composing(); ++picks) {
      const engine::ComposingResponse list = fetch();
      const auto& candidates = list.continuous().candidates();
      if (candidates.empty()) {
        send([](engine::ComposingRequest& r) { r.mutable_commit_raw(); });
        break;
      }
      // Once the written text has left the expected one there is no remainder to match. rest is
      // then empty, no candidate fits, and the first is taken until the composition ends.
      const std::string_view rest =
          committed_.size() <= expected.size() && expected.starts_with(committed_)
              ? expected.substr(committed_.size())
              : std::string_view();
      int best = 0;
      std::size_t longest = 0;
      // With "BCD" still to be written and the candidates "X", "B", "BC", the lengths that fit are
      // 1 and 2 and the third is picked. The strict comparison lets the earlier of two equally
      // long candidates win.
      for (int i = 0; i < candidates.size(); ++i) {
        const std::string& text = candidates[i].display_text();
        const std::size_t length = characters_of(text);
        if (!text.empty() && rest.starts_with(text) && length > longest) {
          best = i;
          longest = length;
        }
      }
      commit(candidates[best]);
    }
  }

  template <typename Fill>
  engine::Response request(const Fill& fill) {
    // Starting from a copy of base_ gives each request the generation and the configuration, so
    // fill adds just its own part. This level leaves last_ and committed_ alone, which is why
    // requests for user data and for the next word use it directly and composing requests go
    // through send.
    engine::Request request = base_;
    fill(request);
    engine::Response response;
    response.ParseFromString(dispatch::process_request(request.SerializeAsString()));
    return response;
  }

 private:
  void type_keys(const Sentence& sentence, bool tones) {
    send([](engine::ComposingRequest& r) { r.mutable_reset(); });
    // Cleared after the reset has been answered: send appends whatever text an answer commits, and
    // text from the previous sentence must not count for this one.
    committed_.clear();
    for (const std::string& syllable : sentence.syllables) {
      std::string key;
      for (const char c : syllable) {
        // Without tones the digits are left out, so "tai5" is sent as "tai". Each syllable goes in
        // one append request, not letter by letter.
        if (!tones && c >= '0' && c <= '9') continue;
        key += c;
      }
      send([&](engine::ComposingRequest& r) { r.mutable_append()->set_char_(key); });
    }
  }

  engine::ComposingResponse fetch() {
    return send([&](engine::ComposingRequest& r) {
      auto* fetch = r.mutable_fetch_at_pos();
      fetch->set_literal_roman_candidate_disabled(true);
      // Without learning the time stays unset, so the request does not depend on when it is run.
      if (learning_) fetch->set_now_ms(now_ms());
      *fetch->mutable_toggles() = lexicon::dictionary_filters::default_source_toggles();
    });
  }

  void commit(const engine::CandidateMessage& c) {
    const engine::ComposingResponse answer = send([&](engine::ComposingRequest& r) {
      *r.mutable_commit_continuous() =
          composing::requests::commit_of_candidate(c, engine::COMMIT_SCRIPT_CODE_LEAD);
    });
    // Uses the answer to the commit itself, before a raw commit below can follow with effects of
    // its own.
    if (learning_) forward_next_word(answer);
    // After an ignored commit the next fetch could offer the same candidate again and again up to
    // kMostPicks. Writing the raw text gets past it.
    if (last_.commit().outcome() == engine::COMMIT_OUTCOME_IGNORED) {
      send([](engine::ComposingRequest& r) { r.mutable_commit_raw(); });
    }
  }

  // What the desktop's composing manager does with a commit's next-word effects.
  void forward_next_word(const engine::ComposingResponse& answer) {
    // The two word effects are forwarded at once, in the order they arrive. A clear is just noted,
    // because whether it is sent depends on the effects that may still follow it.
    bool clears = false;
    bool selects = false;
    for (const engine::Effect& effect : answer.effect()) {
      if (effect.has_next_word_update_last_selected_word()) {
        const auto& word = effect.next_word_update_last_selected_word();
        next_word([&](engine::NextWordRequest& m) {
          auto* update = m.mutable_update_last_selected_word();
          update->set_text(word.text());
          update->set_roman(word.roman());
          update->mutable_input()->set_now_ms(now_ms());
        });
      } else if (effect.has_next_word_word_selected()) {
        selects = true;
        const auto& word = effect.next_word_word_selected();
        next_word([&](engine::NextWordRequest& m) {
          auto* selected = m.mutable_word_selected();
          selected->set_text(word.text());
          selected->set_roman(word.roman());
          *selected->mutable_preceding() = word.preceding();
          selected->set_require_roman_mode(false);
          selected->set_trigger_prediction(false);
          selected->mutable_input()->set_now_ms(now_ms());
        });
      }
      clears = clears || effect.has_next_word_clear_for_new_composing();
    }
    // A selected word cancels the clear: a reset sent after it would come behind the word just
    // reported, which is meant to precede the next one.
    if (clears && !selects) {
      next_word([](engine::NextWordRequest& m) {
        m.mutable_reset_all()->mutable_input()->set_now_ms(now_ms());
      });
    }
  }

  template <typename Fill>
  void next_word(const Fill& fill) {
    (void)request([&](engine::Request& r) { fill(*r.mutable_nextword()); });
  }

  template <typename Fill>
  engine::ComposingResponse send(const Fill& fill) {
    engine::Response response = request([&](engine::Request& r) { fill(*r.mutable_composing()); });
    engine::ComposingResponse answer = response.composing();
    // An answer with a candidate list does not replace last_, so a fetch leaves the composing
    // state of the last key or commit in place for the loops and for the outcome test in commit.
    if (!answer.has_continuous()) last_ = answer;
    for (const engine::Effect& effect : answer.effect()) {
      // One answer can carry several pieces of text, which are joined in the order of the effects.
      if (effect.has_commit_text_replacing_preedit()) {
        committed_ += effect.commit_text_replacing_preedit().text();
      }
    }
    return answer;
  }

  bool learning_;
  engine::Request base_;
  // The latest answer that was not a candidate list.
  engine::ComposingResponse last_;
  // The text written since the last reset.
  std::string committed_;
};

// The writes a sentence queued, stored before the next is typed: a block reads the same however
// fast the stores' threads run.
void settle() {
  using namespace std::chrono_literals;
  (void)userdata::handle::UserDataHandle::instance().drain(10s);
}

}  // namespace

// Exactness compares the bytes, while characters and edits count code points. Four expected
// characters with one of them wrong add 4 to characters and 1 to edits, an accuracy of 0.75.
void SentenceTally::add(std::string_view expected, std::string_view committed) {
  ++sentences;
  exact += expected == committed;
  characters += phonetics::unicode::code_point_count(expected);
  edits += edit_distance(expected, committed);
}

// The edits and characters of all sentences are pooled, so a long sentence weighs more than a
// short one. The result can fall below 0 when far too much was written: 3 edits on 2 characters
// give -0.5. An empty tally gives 0.
double SentenceTally::character_accuracy() const {
  if (characters == 0) return 0.0;
  return 1.0 - static_cast<double>(edits) / static_cast<double>(characters);
}

// Words and readings are paired by position, so a line with unequal counts is given up whole
// rather than paired wrongly. A word that is not well formed ends the run: in "A B , C D E" the
// comma leaves the sentences "ABCDE" cut into "AB" and "CDE". A run of one word is dropped, as the
// word lookups already measure single words.
std::vector<Sentence> sentences_of_line(std::string_view hanji_line, std::string_view tailo_line) {
  const std::vector<std::string_view> words = split(hanji_line, ' ');
  const std::vector<std::string_view> readings = split(tailo_line, ' ');
  std::vector<Sentence> out;
  if (words.size() != readings.size()) return out;
  Sentence run;
  std::size_t run_words = 0;
  const auto close = [&] {
    if (run_words >= 2) out.push_back(std::move(run));
    // Also gives run a definite value again after it was moved from.
    run = {};
    run_words = 0;
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!dictbuild::is_well_formed_corpus_word(words[i], readings[i])) {
      close();
      continue;
    }
    run.hanji += words[i];
    const std::string reading = dictbuild::neutral_tone_as_hyphens(readings[i]);
    // The double hyphen of a neutral tone separates syllables just as a single one does, since
    // split drops the empty piece between.
    for (std::string_view syllable : split(reading, '-')) {
      std::string typed(syllable);
      // The unsigned char matters: std::tolower is undefined for negative values, which the bytes
      // of non-ASCII letters can have as plain char.
      std::transform(typed.begin(), typed.end(), typed.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      run.syllables.push_back(std::move(typed));
    }
    ++run_words;
  }
  close();
  return out;
}

// Counts the insertions, deletions and replacements of code points that turn a into b. Working on
// bytes would charge one wrong Han character several times.
std::uint64_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<char32_t> x, y;
  for (auto item : phonetics::unicode::code_points(a)) x.push_back(item.code_point);
  for (auto item : phonetics::unicode::code_points(b)) y.push_back(item.code_point);
  // One row serves the whole table: after round i, row[j] is the distance between the first i
  // characters of x and the first j of y. At the start i is 0 and j insertions are needed.
  std::vector<std::uint64_t> row(y.size() + 1);
  for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= x.size(); ++i) {
    // Keeps the value from the previous round one column to the left, which the loop overwrites
    // before it is needed. For "ab" against "b" the row goes from 0 1 to 1 1 to 2 1, and the
    // distance is 1.
    std::uint64_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= y.size(); ++j) {
      const std::uint64_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[y.size()];
}

std::expected<LearningFigures, std::string> learn_sentences(const std::vector<Sentence>& sentences,
                                                            std::uint64_t block,
                                                            const std::filesystem::path& user_dir) {
  std::vector<const Sentence*> usable;
  for (const Sentence& s : sentences) {
    // Pointers instead of copies; the caller's vector has to stay unchanged until the run is over.
    if (s.syllables.size() <= kMostSyllables) usable.push_back(&s);
  }
  LearningFigures out;
  // At most a third of the usable sentences, so the two blocks taken below always fit: 240 usable
  // sentences and a block of 100 give blocks of 80, from 0 to 79 and from 80 to 159. Fewer than
  // three usable sentences give 0 and end in the error.
  out.block = std::min<std::uint64_t>(block, usable.size() / 3);
  if (out.block == 0) return std::unexpected("too few sentences for a learning block");
  const std::span<const Sentence* const> first(usable.data(), out.block);
  const std::span<const Sentence* const> fresh(usable.data() + out.block, out.block);
  Typist typist(true);
  const engine::Response opened = typist.request([&](engine::Request& r) {
    auto* open = r.mutable_user_data()->mutable_open();
    open->set_directory(user_dir.string());
    open->set_in_background(false);
  });
  if (opened.error() != engine::ERROR_CODE_OK) return std::unexpected("user data did not open");
  const auto& handle = userdata::handle::UserDataHandle::instance();
  using namespace std::chrono_literals;
  // Waits for the store of learned phrases in steps of 10 ms, about 10 seconds at most. The loop
  // also ends when time runs out, so the condition is tested once more below.
  for (int i = 0; i < 1000 && !(handle.stores() && handle.stores()->learned_phrases->is_ready());
       ++i) {
    std::this_thread::sleep_for(10ms);
  }
  if (!handle.stores() || !handle.stores()->learned_phrases->is_ready()) {
    return std::unexpected("user data did not open");
  }
  // Each round begins with emptied stores. Otherwise the toneless round would profit from what the
  // toned one had just taught.
  for (const bool tones : {true, false}) {
    (void)typist.request([](engine::Request& r) {
      auto* reset = r.mutable_user_data()->mutable_reset();
      reset->set_frequency(true);
      reset->set_association(true);
      reset->set_custom_dictionary(true);
      reset->set_learned_phrases(true);
    });
    // The reset has to be stored before the first sentence is typed, or it could still find old
    // entries or wipe new ones.
    settle();
    LearningTallies& tallies = tones ? out.toned : out.toneless;
    const auto pass = [&](std::span<const Sentence* const> part, SentenceTally& tally) {
      for (const Sentence* s : part) {
        // The order is the measurement: the sentence is judged with what earlier ones taught, then
        // corrected, and the writes are settled before the next is shown.
        tally.add(s->hanji, typist.shown(*s, tones));
        typist.correct(s->hanji);
        settle();
      }
    };
    // The second pass shows what having typed the same sentences brings, and the fresh block what
    // carries over to others. The fresh block is corrected too, so its later sentences also gain
    // from its earlier ones.
    pass(first, tallies.first);
    pass(first, tallies.second);
    pass(fresh, tallies.fresh);
  }
  return out;
}

void print_learning(const LearningFigures& figures, std::ostream& out) {
  out << "a correcting user, blocks of " << figures.block
      << " sentences (first candidate as shown, then corrected):\n";
  for (const auto& [name, t] :
       {std::pair{"toned", &figures.toned}, std::pair{"toneless", &figures.toneless}}) {
    // Three passes for each of the two ways of typing, six lines in all.
    for (const auto& [pass, tally] :
         {std::pair{"first pass", &t->first}, std::pair{"second pass", &t->second},
          std::pair{"fresh block", &t->fresh}}) {
      char line[160];
      std::snprintf(line, sizeof line, "%-9s %-12s character accuracy %.1f%%, exact %.1f%%\n", name,
                    pass, 100.0 * tally->character_accuracy(),
                    tally->sentences == 0 ? 0.0 : 100.0 * tally->exact / tally->sentences);
      out << line;
    }
  }
}

SentenceFigures type_sentences(const std::vector<Sentence>& sentences) {
  SentenceFigures out;
  Typist typist;
  for (const Sentence& sentence : sentences) {
    // Skipped for both ways of typing, so the two tallies cover the same sentences and can be
    // compared.
    if (sentence.syllables.size() > kMostSyllables) {
      ++out.skipped_long;
      continue;
    }
    // The same Typist types the sentence twice; each time starts with a reset, so nothing of the
    // toned composition is left for the toneless one.
    out.toned.add(sentence.hanji, typist.type(sentence, true));
    out.toneless.add(sentence.hanji, typist.type(sentence, false));
  }
  return out;
}

}  // namespace hoana::corpus_eval
