// Membership and prefix scans on a key set of about a million keys shaped like
// "dictionary.fst" (namespace, face, 0xFF, record id), generated here; and the cost of
// writing such a set.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/lexicon/prefix_index.h"
#include "tools/dictwriter/key_set_writer.h"

namespace {

namespace dw = hoana::dictwriter;
using hoana::lexicon::prefix_index::PrefixIndex;

// 170000 * 6 = 1,020,000 keys, the number corpus() reserves room for.
constexpr std::uint32_t kRecords = 170000;  // six keys each

// The empty initial makes syllables that begin with a vowel. Any initial may meet any final, which
// gives 18 * 35 = 630 different syllables.
const char* const kInitials[] = {"",   "p",   "ph", "b", "m", "t",  "th", "n",  "l",
                                 "ts", "tsh", "s",  "j", "k", "kh", "g",  "ng", "h"};
const char* const kFinals[] = {"a",   "ai",  "au",  "am", "an", "ang", "ap",  "at",  "ak",
                               "ah",  "e",   "eh",  "i",  "ia", "iau", "iam", "ian", "iang",
                               "io",  "iok", "inn", "o",  "oo", "ong", "ok",  "u",   "ua",
                               "uai", "uan", "ui",  "un", "ut", "ing", "ik",  "ann"};

struct Corpus {
  std::vector<std::string> keys;               // sorted, unique
  std::vector<std::string> key_texts;          // "tl:" and the toneless face of each record
  std::vector<std::string> absent;             // a key text with one letter more, and the id
  std::vector<std::string> syllable_prefixes;  // the first six bytes of each key text
  std::vector<std::string> short_prefixes;
  // The serialised key set; index() reads it and file_MiB reports its size.
  std::vector<std::uint8_t> file;
};

// Draws the initial first and the final second; swapping the draws would change the whole corpus.
// When asked, it appends the initial's first letter to the abbreviation, "t" for "tsh", and "a"
// for an empty initial whatever the final is.
std::string syllable(std::mt19937_64& rng, std::string* initial) {
  const std::string i = kInitials[rng() % std::size(kInitials)];
  if (initial) *initial += i.empty() ? "a" : i.substr(0, 1);
  return i + kFinals[rng() % std::size(kFinals)];
}

// Built once, on the first call, and shared by all the cases.
const Corpus& corpus() {
  static const Corpus c = [] {
    Corpus out;
    // The fixed seed and plain remainders, instead of library distributions, make the same keys on
    // every platform.
    std::mt19937_64 rng(1);
    out.keys.reserve(kRecords * 6);
    for (std::uint32_t id = 1; id <= kRecords; ++id) {
      const int n = 1 + static_cast<int>(rng() % 3);
      std::string toneless, numbered, poj, abbrev, tps, hanzi;
      for (int s = 0; s < n; ++s) {
        const std::string syl = syllable(rng, &abbrev);
        const char tone = static_cast<char>('1' + rng() % 8);
        toneless += (s ? "-" : "") + syl;
        numbered += (s ? "-" : "") + syl + tone;
        poj += (s ? "-" : "") + syl + tone;
        // One phonetic symbol a syllable, drawn apart from syl: the third byte runs from 0x85 to
        // 0xA8, which is U+3105 to U+3128.
        tps += "\xE3\x84" + std::string(1, static_cast<char>(0x85 + rng() % 36));
        const std::uint32_t cp = 0x4E00 + static_cast<std::uint32_t>(rng() % 5000);
        // UTF-8 by hand. Code points from U+4E00 to U+6187 all take three bytes; U+4E00 becomes E4
        // B8 80.
        hanzi +=
            {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
             static_cast<char>(0x80 | (cp & 0x3F))};
      }
      for (const std::string& text : {"tl:" + numbered, "tl:" + toneless, "poj:" + poj,
                                      "tps:" + tps, "hanzi:" + hanzi, "tl-abbrev:" + abbrev}) {
        out.keys.push_back(dw::dictionary_key(text, id));
      }
      out.key_texts.push_back("tl:" + toneless);
      // No initial or final contains an "x", so no key has this text. It differs from a present
      // one only after the last letter, so a lookup cannot give up at the first bytes.
      out.absent.push_back(dw::dictionary_key("tl:" + toneless + "x", id));
      // Three bytes of "tl:" and up to three letters, which may cut a syllable: "tl:tsiah" gives
      // "tl:tsi". A shorter text stays whole.
      out.syllable_prefixes.push_back(out.key_texts.back().substr(0, 6));
    }
    // Keys were made record by record; sorting puts them in byte order before the set is built.
    std::sort(out.keys.begin(), out.keys.end());
    out.keys.erase(std::unique(out.keys.begin(), out.keys.end()), out.keys.end());
    out.file = dw::build_key_set(out.keys).value();
    // "tl:t" also takes in the initials "th", "ts" and "tsh". The last prefix stops two bytes into
    // a character and covers U+4E00 to U+4E3F.
    out.short_prefixes = {"tl:t", "tl:tsi", "tl:ka", "tl:hong", "hanzi:\xE4\xB8"};
    return out;
  }();
  return c;
}

// Read from the bytes in memory, so these cases need no installed dictionary.
const PrefixIndex& index() {
  static const PrefixIndex ix = PrefixIndex::from_bytes(corpus().file).value();
  return ix;
}

// The ids are a total over the run, and kAvgIterations divides them by the iterations. The other
// two counters describe the corpus and are the same in every case.
void set_counters(benchmark::State& state, std::size_t ids) {
  state.counters["keys"] = static_cast<double>(corpus().keys.size());
  state.counters["file_MiB"] = static_cast<double>(corpus().file.size()) / (1 << 20);
  state.counters["ids_per_call"] =
      benchmark::Counter(static_cast<double>(ids), benchmark::Counter::kAvgIterations);
}

void BM_BuildKeySet(benchmark::State& state) {
  const auto& keys = corpus().keys;
  for (auto _ : state) {
    // A new writer each time, so every iteration pays for the whole set.
    dw::KeySetWriter writer;
    for (const std::string& k : keys) (void)writer.insert(k);
    benchmark::DoNotOptimize(writer.finish());
  }
  // Counts keys as items, so the reported rate is keys a second.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keys.size()));
  set_counters(state, 0);
}
// A fixed count keeps the library from repeating this long case until it has timed enough.
BENCHMARK(BM_BuildKeySet)->Unit(benchmark::kMillisecond)->Iterations(2);

// Runs f over the inputs in a scattered order; f returns the ids it found.
template <typename F>
void over(benchmark::State& state, const std::vector<std::string>& inputs, F f) {
  // Steps by 7919, a prime that divides none of the input sizes, so every input gets its turn
  // while neighbours in sorted order are not read one after another. With five inputs the order is
  // 4, 3, 2, 1, 0.
  std::size_t i = 0, ids = 0;
  for (auto _ : state) ids += f(inputs[(i += 7919) % inputs.size()]);
  set_counters(state, ids);
}

void BM_ContainsPresent(benchmark::State& state) {
  // The bool adds 1 or 0, so ids_per_call should read 1 here and 0 for the absent keys.
  over(state, corpus().keys, [](const std::string& k) { return index().key_set().contains(k); });
}
BENCHMARK(BM_ContainsPresent);

void BM_ContainsAbsent(benchmark::State& state) {
  over(state, corpus().absent, [](const std::string& k) { return index().key_set().contains(k); });
}
BENCHMARK(BM_ContainsAbsent);

void BM_LookupExact(benchmark::State& state) {
  // Records that share a toneless face all count, so one call can find several ids.
  over(state, corpus().key_texts,
       [](const std::string& t) { return index().lookup_exact(t).size(); });
}
BENCHMARK(BM_LookupExact);

// The first syllable's worth of a face: a few thousand ids each.
void BM_LookupPrefixSyllable(benchmark::State& state) {
  over(state, corpus().syllable_prefixes,
       [](const std::string& p) { return index().lookup_prefix(p).size(); });
}
BENCHMARK(BM_LookupPrefixSyllable)->Unit(benchmark::kMicrosecond);

// One or two letters: tens of thousands of ids each.
void BM_LookupPrefixShort(benchmark::State& state) {
  over(state, corpus().short_prefixes,
       [](const std::string& p) { return index().lookup_prefix(p).size(); });
}
BENCHMARK(BM_LookupPrefixShort)->Unit(benchmark::kMicrosecond);

void BM_ShortestFirst500Syllable(benchmark::State& state) {
  // The prefixes of BM_LookupPrefixSyllable again, to set a limit of 500 against the full scan.
  over(state, corpus().syllable_prefixes,
       [](const std::string& p) { return index().lookup_prefix_shortest_first(p, 500).size(); });
}
BENCHMARK(BM_ShortestFirst500Syllable)->Unit(benchmark::kMicrosecond);

void BM_ShortestFirst500Short(benchmark::State& state) {
  over(state, corpus().short_prefixes,
       [](const std::string& p) { return index().lookup_prefix_shortest_first(p, 500).size(); });
}
BENCHMARK(BM_ShortestFirst500Short)->Unit(benchmark::kMicrosecond);

}  // namespace
