// The conversions that run for every keystroke and every candidate shown, over real readings
// from the iTaigi word list.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/phonetics/api.h"
#include "engine/phonetics/custom_search.h"
#include "engine/phonetics/key_family.h"
#include "engine/phonetics/normalization.h"
#include "engine/phonetics/permissive_tone.h"
#include "engine/phonetics/poj.h"
#include "engine/phonetics/syllable.h"
#include "engine/phonetics/tl.h"

namespace {

using namespace hoana::phonetics;

// The first two lists grow together, one entry per accepted row, so the same index names the same
// word in both. The syllable list is cut from the marked readings and has its own length, so its
// indexes match neither.
struct Corpus {
  std::vector<std::string> tl_readings;   // tone marks
  std::vector<std::string> tl_numbered;   // tone digits
  std::vector<std::string> tl_syllables;  // marked syllables
};

// The first few thousand rows without quoted fields: Tâi-lô in marks and in digits.
const Corpus& corpus() {
  // Filled once, on the first call, and shared by the cases below. They call corpus() before their
  // timed loop starts, so reading the file is not measured. If the file can't be opened, the reads
  // fail, the lists stay empty and over() skips the case.
  static const Corpus loaded = [] {
    constexpr std::size_t kRows = 3000;
    Corpus c;
    std::ifstream in(SOWLAN_SOURCE_DIR "/data/itaigi/itaigi.csv");
    std::string line;
    // Takes the first line off the stream before the loop, so it never becomes a reading.
    std::getline(in, line);
    // The limit counts accepted rows, not lines read: a skipped line costs nothing against the
    // 3000. It is tested before the read, and a shorter file just ends the loop.
    while (c.tl_readings.size() < kRows && std::getline(in, line)) {
      // The split below cuts at every comma and knows nothing of quoting, so a quoted comma would
      // shift the later columns.
      if (line.find('"') != std::string::npos) continue;
      // Starts with one empty field so that back() is valid from the first character. Empty
      // columns are kept: "a,,b" gives "a", "" and "b", and the column numbers stay right.
      std::vector<std::string> fields(1);
      for (char ch : line) {
        if (ch == ',') {
          fields.emplace_back();
        } else {
          fields.back() += ch;
        }
      }
      // Columns 3 and 4 are read below, so a line needs at least four commas.
      if (fields.size() < 5) continue;
      c.tl_readings.push_back(fields[3]);
      c.tl_numbered.push_back(fields[4]);
      // The pieces are copied into strings of their own, because the row's fields are gone when
      // the next line is read.
      for (std::string_view piece : api::tl_syllables(fields[3])) {
        if (!piece.empty()) c.tl_syllables.emplace_back(piece);
      }
    }
    return c;
  }();
  return loaded;
}

template <typename Fn>
void over(benchmark::State& state, const std::vector<std::string>& items, Fn&& fn) {
  // An empty list would time a loop that does no work, so the case is reported as skipped instead.
  if (items.empty()) {
    state.SkipWithError("data/itaigi/itaigi.csv not found");
    return;
  }
  // One iteration is a pass over the whole list, so the time per iteration grows with the corpus.
  // The items count below gives the rate per text: 10 iterations over 3000 readings count as 30000
  // items.
  for (auto _ : state) {
    for (const std::string& item : items) benchmark::DoNotOptimize(fn(item));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * items.size()));
}

void BM_StripToneMarkMarked(benchmark::State& state) {
  over(state, corpus().tl_syllables,
       [](const std::string& s) { return syllable::strip_tone_mark(s); });
}
BENCHMARK(BM_StripToneMarkMarked);

void BM_StripToneMarkNumbered(benchmark::State& state) {
  // The library may call a benchmark function several times while it settles on an iteration
  // count. Being static, the list is cut into syllables once, before any timing.
  static const std::vector<std::string> numbered = [] {
    std::vector<std::string> out;
    for (const std::string& r : corpus().tl_numbered) {
      for (std::string_view piece : api::tl_syllables(r)) {
        if (!piece.empty()) out.emplace_back(piece);
      }
    }
    return out;
  }();
  over(state, numbered, [](const std::string& s) { return syllable::strip_tone_mark(s); });
}
BENCHMARK(BM_StripToneMarkNumbered);

// A marked syllable to its other romanisation: take it apart, then build it again.
template <bool kPoj>
std::string convert(const std::string& syllable_text) {
  // Text that can't be taken apart is returned as it came, so such a syllable costs only the
  // failed attempt but still counts as an item.
  auto parts = syllable::canonicalize_syllable(syllable_text);
  if (!parts) return syllable_text;
  auto split = syllable::split_initial_final(parts->base);
  return kPoj ? poj::to_poj(split->initial, split->final, parts->tone)
              : tl::to_tl(split->initial, split->final, parts->tone);
}

void BM_ToTl(benchmark::State& state) { over(state, corpus().tl_syllables, convert<false>); }
BENCHMARK(BM_ToTl);

void BM_ToPoj(benchmark::State& state) { over(state, corpus().tl_syllables, convert<true>); }
BENCHMARK(BM_ToPoj);

void BM_ToToneNumber(benchmark::State& state) {
  over(state, corpus().tl_readings, [](const std::string& s) { return api::to_tone_number(s); });
}
BENCHMARK(BM_ToToneNumber);

void BM_PermissiveToneApply(benchmark::State& state) {
  over(state, corpus().tl_numbered,
       [](const std::string& s) { return permissive_tone::apply(s, false); });
}
BENCHMARK(BM_PermissiveToneApply);

// Typed input as it reaches the lookups: marked display text and tone-numbered keys.
void BM_NormalizeInputMarked(benchmark::State& state) {
  over(state, corpus().tl_readings,
       [](const std::string& s) { return normalization::normalize_input(s); });
}
BENCHMARK(BM_NormalizeInputMarked);

void BM_NormalizeInputNumbered(benchmark::State& state) {
  over(state, corpus().tl_numbered,
       [](const std::string& s) { return normalization::normalize_input(s); });
}
BENCHMARK(BM_NormalizeInputNumbered);

void BM_SearchKeyTl(benchmark::State& state) {
  over(state, corpus().tl_readings,
       [](const std::string& s) { return key_family::search_key(key_family::KeyFamily::Tl, s); });
}
BENCHMARK(BM_SearchKeyTl);

// Phonetic-symbol input read back as Tâi-lô for the key.
void BM_SearchKeyPojFromSymbols(benchmark::State& state) {
  // The symbol texts are made once, outside the timed loop, so only the search key is measured and
  // not the conversion that produces its input.
  static const std::vector<std::string> symbols = [] {
    std::vector<std::string> out;
    for (const std::string& r : corpus().tl_readings)
      out.push_back(api::tl_display_to_tps(r, true));
    return out;
  }();
  over(state, symbols,
       [](const std::string& s) { return key_family::search_key(key_family::KeyFamily::Poj, s); });
}
BENCHMARK(BM_SearchKeyPojFromSymbols);

// Every key of a user word, as the stores derive them when a word is saved.
void BM_DeriveCustomSearchKeys(benchmark::State& state) {
  over(state, corpus().tl_readings,
       [](const std::string& s) { return custom_search::derive_custom_search_keys(s); });
}
BENCHMARK(BM_DeriveCustomSearchKeys);

// The display of every candidate in Pe̍h-ōe-jī mode.
void BM_RewriteDisplayToPoj(benchmark::State& state) {
  over(state, corpus().tl_readings,
       [](const std::string& s) { return api::tl_display_to_poj_display(s); });
}
BENCHMARK(BM_RewriteDisplayToPoj);

// Times the conversion that BM_SearchKeyPojFromSymbols does beforehand, though with false where
// that one passes true.
void BM_TlDisplayToTps(benchmark::State& state) {
  over(state, corpus().tl_readings,
       [](const std::string& s) { return api::tl_display_to_tps(s, false); });
}
BENCHMARK(BM_TlDisplayToTps);

}  // namespace
