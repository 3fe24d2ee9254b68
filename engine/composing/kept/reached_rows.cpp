/*
 * Turns what a set of usage rows and context ranks says about one span's words into key text.
 * SpanWords fixes the order of the span's words and hashes them once; RowWords folds the words of
 * both maps into bits, and put_reaching_rows tests those bits before it looks a word up. The
 * filter has to be built from the same two maps that are passed with it, or a word that has rows
 * could be skipped and its rows left out of the key.
 */
#include "engine/composing/kept/reached_rows.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

#include "engine/composing/kept/key_text.h"

namespace hoana::composing::kept {

namespace {

// Every (reading, value) of one word's map in reading order, each value written by put_value.
template <typename V, typename PutValue>
void put_readings(std::string& out, const text::TextMap<V>& readings, PutValue put_value) {
  // The entries only borrow the map's readings and values, so sorting copies no text.
  std::vector<std::pair<std::string_view, const V*>> entries;
  entries.reserve(readings.size());
  for (const auto& [reading, value] : readings) entries.emplace_back(reading, &value);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  put_number(out, entries.size());
  for (const auto& [reading, value] : entries) {
    put_text(out, reading);
    put_value(*value);
  }
}

}  // namespace

SpanWords::SpanWords(std::vector<std::string> displays) : words_(std::move(displays)) {
  std::sort(words_.begin(), words_.end());
  // unique drops only neighbouring repeats, so the sort has to come first: {"b", "a", "b"} becomes
  // {"a", "b"}, with places 0 and 1.
  words_.erase(std::unique(words_.begin(), words_.end()), words_.end());
  hashes_.reserve(words_.size());
  for (const std::string& word : words_) hashes_.push_back(std::hash<std::string_view>{}(word));
}

RowWords::RowWords(const ranking::score::FrequencyMap& frequency,
                   const ranking::context::ContextRanks& context) {
  const auto put = [&](std::string_view word) {
    // Words can share a bit: hashes 5 and 4101 both set bit 5. A set bit therefore only means that
    // a lookup is worthwhile, while a clear one proves the word absent.
    bits_.set(std::hash<std::string_view>{}(word) % bits_.size());
  };
  for (const auto& entry : frequency.by_display) put(entry.first);
  for (const auto& entry : context.by_display) put(entry.first);
}

void put_matched_words(std::string& key, const lexicon::continuous::MatchedUserWords& matched) {
  key += '|';
  put_user_words(key, matched.custom, matched.learned);
}

bool put_reaching_rows(std::string& key, const SpanWords& words,
                       const ranking::score::FrequencyMap& frequency,
                       const ranking::context::ContextRanks& context, const RowWords& filter) {
  key += context.by_display.empty() ? "|-" : "|r";
  bool clocked = false;
  for (std::size_t i = 0; i < words.words().size(); ++i) {
    if (!filter.may_hold(words.hashes()[i])) continue;
    const std::string& word = words.words()[i];
    const auto usage = frequency.by_display.find(word);
    const auto ranks = context.by_display.find(word);
    const bool used = usage != frequency.by_display.end();
    const bool ranked = ranks != context.by_display.end();
    if (!used && !ranked) continue;
    // The place stands for the word itself, so keys compare only between calls over an equal word
    // list.
    put_number(key, i);
    if (used) {
      clocked = true;
      key += 'f';
      put_readings(key, usage->second, [&](const ranking::score::FrequencyData& data) {
        put_number(key, static_cast<std::uint32_t>(data.count));
        put_number(key, static_cast<std::uint64_t>(data.last_used_ms));
      });
    }
    if (ranked) {
      key += 'r';
      put_readings(key, ranks->second, [&](std::uint8_t rank) { put_number(key, rank); });
    }
  }
  return clocked;
}

}  // namespace hoana::composing::kept
