#include "bench/composing/user_data_fill.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/dispatch/dispatch.h"
#include "engine/phonetics/unicode.h"
#include "engine/userdata/handle.h"
#include "protos/envelope.pb.h"

namespace hoana::bench::typing {

namespace {

// The i-th word of a run of Han characters that no session types, with a reading.
std::pair<std::string, std::string> other_word(std::size_t i) {
  std::string word;
  phonetics::unicode::append_utf8(word, static_cast<char32_t>(0x5000 + i % 4000));
  phonetics::unicode::append_utf8(word, static_cast<char32_t>(0x6000 + i / 4000));
  return {word, "si" + std::to_string(i % 97) + "-bu" + std::to_string(i / 97)};
}

// The i-th reading made of the taught readings' syllables in an order no session types: words
// filed under it share the typed keys' prefixes without being the typed words.
std::string other_reading(const std::vector<std::string>& syllables, std::size_t i) {
  if (syllables.empty()) return "tsa" + std::to_string(1 + i % 8);
  const std::size_t n = syllables.size();
  std::string reading = syllables[i % n] + "-" + syllables[(i / n) % n];
  if (i >= n * n) reading += "-" + syllables[(i / n / n) % n];
  return reading;
}

std::vector<std::string> syllables_of(const std::vector<userdata::frequency::FrequencyRow>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) {
    std::size_t start = 0;
    while (start < row.tl.size()) {
      std::size_t end = row.tl.find_first_of("- ", start);
      if (end == std::string::npos) end = row.tl.size();
      if (end > start) out.push_back(row.tl.substr(start, end - start));
      start = end + 1;
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

struct RemovedAtExit {
  std::filesystem::path dir;
  ~RemovedAtExit() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

RemovedAtExit& removed() {
  static RemovedAtExit dir;
  return dir;
}

}  // namespace

std::filesystem::path user_data_directory() { return removed().dir; }

bool open_user_data(const UserDataSize& size, const std::function<void()>& warm_up) {
  static const bool opened = [&] {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "sowlan-bench-user.XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) return false;
    removed().dir = tmpl;
    engine::Request request;
    request.mutable_user_data()->mutable_open()->set_directory(tmpl);
    engine::Response response;
    response.ParseFromString(dispatch::process_request(request.SerializeAsString()));
    return response.error() == engine::ERROR_CODE_OK;
  }();
  if (!opened) return false;
  auto stores = userdata::handle::UserDataHandle::instance().stores();
  if (!stores) return false;

  warm_up();
  if (!stores->drain(std::chrono::seconds(30))) return false;
  // The words the sessions taught, as the first fill found them: a later, larger fill files
  // its rows around the same words.
  static const auto taught =
      stores->frequency->all_rows().value_or(std::vector<userdata::frequency::FrequencyRow>{});
  static const std::vector<std::string> syllables = syllables_of(taught);

  std::vector<userdata::frequency::FrequencyEntry> usage;
  for (std::size_t i = 0; taught.size() + usage.size() < size.usage_rows; ++i) {
    auto [word, tl] = other_word(i);
    usage.push_back({std::move(word), std::move(tl), static_cast<std::int64_t>(1 + i % 9)});
  }
  if (!stores->frequency->import_merge(std::move(usage))) return false;

  // Pairs after the taught words first, so that lists after them carry the user's ranks.
  std::vector<userdata::association::AssociationRow> pairs;
  for (std::size_t i = 0; pairs.size() < size.pairs; ++i) {
    auto [next_word, next_tl] = other_word(i);
    if (!taught.empty()) {
      const auto& prev = taught[i % taught.size()];
      const auto& next = taught[(i + 1) % taught.size()];
      if (i < taught.size()) {
        pairs.push_back({prev.word, prev.tl, next.word, next.tl, 2});
        continue;
      }
      pairs.push_back({prev.word, prev.tl, std::move(next_word), std::move(next_tl), 1});
      continue;
    }
    auto [prev_word, prev_tl] = other_word(i + 5000);
    pairs.push_back(
        {std::move(prev_word), std::move(prev_tl), std::move(next_word), std::move(next_tl), 1});
  }
  if (!stores->association->import_merge(std::move(pairs))) return false;

  // Custom words under the taught readings, so that the typed keys find them, then under other
  // readings of the same syllables, which the typed keys' lookups meet but do not commit.
  std::vector<userdata::custom_dictionary::CustomDictionaryRow> custom;
  for (std::size_t i = 0; custom.size() < size.custom_words; ++i) {
    std::string word = other_word(i + 9000).first;
    std::string tl = other_reading(syllables, i);
    if (i < taught.size() && !taught[i].tl.empty()) tl = taught[i].tl;
    custom.push_back(
        userdata::custom_dictionary::CustomDictionaryRow::create(std::move(tl), std::move(word)));
  }
  if (!stores->custom_dictionary->import_until_full(custom)) return false;

  const std::size_t learned =
      stores->learned_phrases->all_rows()
          .value_or(std::vector<userdata::learned_phrases::LearnedPhraseRow>{})
          .size();
  for (std::size_t i = learned; i < size.learned_phrases; ++i) {
    stores->learned_phrases->learn_phrase(other_word(i + 12000).first,
                                          other_reading(syllables, i + 7));
  }
  return stores->drain(std::chrono::seconds(30));
}

StoredSizes stored_sizes() {
  StoredSizes sizes;
  auto stores = userdata::handle::UserDataHandle::instance().stores();
  if (!stores) return sizes;
  if (auto rows = stores->frequency->all_rows()) sizes.usage_rows = rows->size();
  if (auto rows = stores->association->all_rows()) sizes.pairs = rows->size();
  if (auto count = stores->custom_dictionary->count()) sizes.custom_words = *count;
  if (auto rows = stores->learned_phrases->all_rows()) sizes.learned_phrases = rows->size();
  return sizes;
}

}  // namespace hoana::bench::typing
