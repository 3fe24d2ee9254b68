#include "tools/corpus-eval/sentence_eval.h"

#include <algorithm>

#include "engine/composing/requests.h"
#include "engine/dispatch/dispatch.h"
#include "engine/lexicon/dictionary_filters.h"
#include "engine/phonetics/unicode.h"
#include "protos/envelope.pb.h"
#include "tools/dictbuild/corpus_index.h"

namespace hoana::corpus_eval {

namespace {

// The engine refuses keys past 256 characters; a typed syllable takes at most 7.
constexpr std::size_t kMostSyllables = 32;
// No sentence needs more picks than it has syllables; this ends a list that never shrinks.
constexpr int kMostPicks = 64;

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

class Typist {
 public:
  Typist() {
    base_.set_generation(1);
    base_.mutable_config_snapshot()->set_input_mode("tl");
    base_.mutable_config_snapshot()->set_is_hanji_first(true);
  }

  std::string type(const Sentence& sentence, bool tones) {
    send([](engine::ComposingRequest& r) { r.mutable_reset(); });
    committed_.clear();
    for (const std::string& syllable : sentence.syllables) {
      std::string key;
      for (const char c : syllable) {
        if (!tones && c >= '0' && c <= '9') continue;
        key += c;
      }
      send([&](engine::ComposingRequest& r) { r.mutable_append()->set_char_(key); });
    }
    for (int picks = 0; picks < kMostPicks && last_.is_composing(); ++picks) {
      const engine::ComposingResponse list = send([](engine::ComposingRequest& r) {
        auto* fetch = r.mutable_fetch_at_pos();
        fetch->set_literal_roman_candidate_disabled(true);
        *fetch->mutable_toggles() = lexicon::dictionary_filters::default_source_toggles();
      });
      if (list.continuous().candidates().empty()) {
        send([](engine::ComposingRequest& r) { r.mutable_commit_raw(); });
        break;
      }
      const engine::CandidateMessage& c = list.continuous().candidates(0);
      send([&](engine::ComposingRequest& r) {
        *r.mutable_commit_continuous() =
            composing::requests::commit_of_candidate(c, engine::COMMIT_SCRIPT_CODE_LEAD);
      });
      if (last_.commit().outcome() == engine::COMMIT_OUTCOME_IGNORED) {
        send([](engine::ComposingRequest& r) { r.mutable_commit_raw(); });
      }
    }
    return committed_;
  }

 private:
  template <typename Fill>
  engine::ComposingResponse send(const Fill& fill) {
    engine::Request request = base_;
    fill(*request.mutable_composing());
    engine::Response response;
    response.ParseFromString(dispatch::process_request(request.SerializeAsString()));
    engine::ComposingResponse answer = response.composing();
    if (!answer.has_continuous()) last_ = answer;
    for (const engine::Effect& effect : answer.effect()) {
      if (effect.has_commit_text_replacing_preedit()) {
        committed_ += effect.commit_text_replacing_preedit().text();
      }
    }
    return answer;
  }

  engine::Request base_;
  engine::ComposingResponse last_;
  std::string committed_;
};

}  // namespace

void SentenceTally::add(std::string_view expected, std::string_view committed) {
  ++sentences;
  exact += expected == committed;
  characters += phonetics::unicode::code_point_count(expected);
  edits += edit_distance(expected, committed);
}

double SentenceTally::character_accuracy() const {
  if (characters == 0) return 0.0;
  return 1.0 - static_cast<double>(edits) / static_cast<double>(characters);
}

std::vector<Sentence> sentences_of_line(std::string_view hanji_line, std::string_view tailo_line) {
  const std::vector<std::string_view> words = split(hanji_line, ' ');
  const std::vector<std::string_view> readings = split(tailo_line, ' ');
  std::vector<Sentence> out;
  if (words.size() != readings.size()) return out;
  Sentence run;
  std::size_t run_words = 0;
  const auto close = [&] {
    if (run_words >= 2) out.push_back(std::move(run));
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
    for (std::string_view syllable : split(reading, '-')) {
      std::string typed(syllable);
      std::transform(typed.begin(), typed.end(), typed.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      run.syllables.push_back(std::move(typed));
    }
    ++run_words;
  }
  close();
  return out;
}

std::uint64_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<char32_t> x, y;
  for (auto item : phonetics::unicode::code_points(a)) x.push_back(item.code_point);
  for (auto item : phonetics::unicode::code_points(b)) y.push_back(item.code_point);
  std::vector<std::uint64_t> row(y.size() + 1);
  for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= x.size(); ++i) {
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

SentenceFigures type_sentences(const std::vector<Sentence>& sentences) {
  SentenceFigures out;
  Typist typist;
  for (const Sentence& sentence : sentences) {
    if (sentence.syllables.size() > kMostSyllables) {
      ++out.skipped_long;
      continue;
    }
    out.toned.add(sentence.hanji, typist.type(sentence, true));
    out.toneless.add(sentence.hanji, typist.type(sentence, false));
  }
  return out;
}

}  // namespace hoana::corpus_eval
