// The continuous-input lookups of one keystroke on the installed dictionaries: the lists at the
// caret, the best word of a span, partial prefixes, abbreviations, homophones and the compound
// check, toned and toneless, in Tâi-lô, Pe̍h-ōe-jī and phonetic symbols.
//
// The dictionaries are read from $SOWLAN_DATA_DIR/dictionaries when that is set, else from the
// build tree's "dictionaries" folder; without them every case is skipped with a message.
// Medians: --benchmark_repetitions=9 --benchmark_report_aggregates_only=true.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/shipped_dictionaries.h"
#include "engine/lexicon/continuous.h"
#include "engine/lexicon/dictionary_reader.h"
#include "engine/lexicon/prefix_index.h"
#include "engine/ranking/context.h"
#include "engine/ranking/score.h"

namespace {

namespace continuous = hoana::lexicon::continuous;
using continuous::SpanKey;
using hoana::lexicon::dictionary_reader::DictionaryReader;
using hoana::lexicon::prefix_index::PrefixIndex;

// Built by installed() from both files together, so a case that has one of the two always has the
// other.
struct Installed {
  PrefixIndex index;
  DictionaryReader dictionary;
};

// Opens both files on the first call and keeps the outcome for the whole process. A failed open is
// kept too, as an empty optional, so later cases get null again without another try. The pointer
// leads into a function static, so callers hold it without owning it.
const Installed* installed() {
  static const std::optional<Installed> state = []() -> std::optional<Installed> {
    const std::filesystem::path dir = hoana::bench::shipped_dictionaries_dir();
    auto index = PrefixIndex::open(dir / "dictionary.fst");
    auto dictionary = DictionaryReader::open(dir / "dictionary.bin");
    if (!index || !dictionary) return std::nullopt;
    return Installed{std::move(*index), std::move(*dictionary)};
  }();
  return state ? &*state : nullptr;
}

// A request without user data, as on a fresh installation.
struct Request {
  // Default-constructed and never filled, so no earlier choice of a user sways the results.
  hoana::ranking::score::FrequencyMap frequencies;
  hoana::ranking::context::ContextRanks ranks;

  // Takes everything but the two dictionary files from this empty request. The clock is a
  // constant, so whatever reads now_ms gets the same time in every run.
  continuous::ContinuousFetchCtx ctx(const Installed& lexicon) const {
    return {
        .custom_query_key = std::nullopt,
        .tone_pin = {},
        .frequencies = frequencies,
        .context_ranks = ranks,
        .custom_entries = {},
        .learned_entries = {},
        .prefix_index = lexicon.index,
        .dictionary = lexicon.dictionary,
        .now_ms = 1'700'000'000'000,
    };
  }
};

// Runs body(ctx) in the timing loop, or skips when no dictionaries are installed.
template <typename Body>
void run(benchmark::State& state, const Body& body) {
  // Called before the timing loop, so the first case does not count the opening of the files as
  // lookup time.
  const Installed* lexicon = installed();
  if (lexicon == nullptr) {
    // The return after it is needed: the lines below dereference lexicon.
    state.SkipWithError(
        ("no dictionaries in " + hoana::bench::shipped_dictionaries_dir().string()).c_str());
    return;
  }
  // Lives as long as ctx, which is made from its maps, and both outlast the loop.
  const Request request;
  const continuous::ContinuousFetchCtx ctx = request.ctx(*lexicon);
  std::size_t results = 0;
  for (auto _ : state) {
    // Body has to return something with size(). The result is destroyed at the end of each
    // iteration, so freeing it is part of the measured time.
    auto out = body(ctx);
    results = out.size();
    benchmark::DoNotOptimize(out);
  }
  // The size from the last iteration, not a sum. Each iteration makes the same call with the same
  // context, so one size stands for the case.
  state.counters["results"] = static_cast<double>(results);
}

// The keys that end at the caret: one per way of reading the input as whole syllables.
struct CaretCase {
  const char* name;
  // Ends count UTF-8 bytes after the namespace's colon, not characters: "tsiahpng" ends at 8, four
  // phonetic symbols of three bytes each end at 12, and the combining dot U+0307 adds two to make
  // 14.
  std::vector<std::pair<std::string, std::uint32_t>> keys;  // key, span end
  // Equals the end of the longest key of the case. With "tsiah" ending at 5 and "tsiahpng" at 8,
  // it is 8.
  std::uint32_t target_end;
};

const CaretCase kCaretCases[] = {
    {"tl/toneless/tsiah", {{"tl:tsiah", 5}}, 5},
    {"tl/toned/tsiah8", {{"tl:tsiah8", 6}}, 6},
    {"tl/toneless/tsiahpng", {{"tl:tsiah", 5}, {"tl:tsiahpng", 8}}, 8},
    {"tl/toned/tsiah8png7", {{"tl:tsiah8", 6}, {"tl:tsiah8png7", 10}}, 10},
    {"tl/toneless/si", {{"tl:si", 2}}, 2},
    {"tl/toneless/a", {{"tl:a", 1}}, 1},
    {"poj/toneless/chiahpng", {{"poj:chiah", 5}, {"poj:chiahpng", 8}}, 8},
    {"poj/toned/chiah8", {{"poj:chiah8", 6}}, 6},
    {"tps/toneless/ㄐㄧㄚㆷ", {{"tps:ㄐㄧㄚㆷ", 12}}, 12},
    {"tps/toned/ㄐㄧㄚㆷ̇", {{"tps:ㄐㄧㄚㆷ\u0307", 14}}, 14},
    {"tps/ambiguous/ㄐㄧㄚㄏ", {{"tps:ㄐㄧㄚㄏ", 12}}, 12},
    {"tps/ambiguous/ㄒㄧㄣ", {{"tps:ㄒㄧㄣ", 9}}, 9},
};

// Each of these is also a key in kCaretCases, so the time for one best word can be set beside that
// for the full lists.
const char* const kBestKeys[] = {
    "tl:tsiah",  "tl:tsiah8",    "tl:si",        "tl:tsiahpng",
    "poj:chiah", "tps:ㄐㄧㄚㆷ", "tps:ㄐㄧㄚㄏ", "tps:ㄒㄧㄣ",
};

// Runs from one letter to a whole syllable with the start of the next. "tl:t", "tl:ts", "tl:tsi"
// and "tl:tsiahp" each extend the one before, which shows how the cost changes as typing goes on.
const char* const kPartialKeys[] = {
    "tl:a",       "tl:b",   "tl:e",   "tl:g",   "tl:h",      "tl:i",           "tl:j",  "tl:k",
    "tl:l",       "tl:m",   "tl:n",   "tl:o",   "tl:p",      "tl:s",           "tl:t",  "tl:u",
    "tl:ts",      "tl:kh",  "tl:si",  "tl:tsi", "tl:tsiahp", "tl:tsiah8p",     "poj:c", "poj:ch",
    "poj:chiahp", "tps:ㄐ", "tps:ㄅ", "tps:ㄍ", "tps:ㄐㄧ",  "tps:ㄐㄧㄚㆷㄅ",
};

const char* const kAbbrevKeys[] = {
    "tl-abbrev:ts",
    "tl-abbrev:tsp",
    "poj-abbrev:chp",
    "tps-abbrev:ㄐㄅ",
};

const char* const kHomophoneKeys[] = {"tl:si", "tl:tsiah", "tps:ㄒㄧ"};

// Two words of two characters, and one single character.
const char* const kCompounds[] = {"食飯", "台灣", "食"};

// The span end for a key that covers all the input: its bytes after the first colon. "tl:tsiah8"
// gives 9 - 2 - 1 = 6 and "tl-abbrev:tsp" gives 3. A key without a colon counts whole.
std::uint32_t typed_length(std::string_view key) {
  const std::size_t colon = key.find(':');
  return static_cast<std::uint32_t>(colon == std::string_view::npos ? key.size()
                                                                    : key.size() - colon - 1);
}

// Registers the cases while statics are initialised, before main runs. It has to stay below the
// tables, since kCaretCases holds vectors and statics of one source file are initialised in order
// of definition. Registering only builds names; the dictionaries are opened when a case first
// runs.
[[maybe_unused]] const bool kRegistered = [] {
  for (const CaretCase& c : kCaretCases) {
    benchmark::RegisterBenchmark((std::string("FetchCandidatesForKeys/") + c.name).c_str(),
                                 [&c](benchmark::State& state) {
                                   // Built before run(), so copying the key strings is not timed.
                                   // The captured c refers to an element of a namespace-scope
                                   // array and is still alive when the case runs.
                                   std::vector<SpanKey> keys;
                                   for (const auto& [key, end] : c.keys)
                                     keys.push_back({key, 0, end});
                                   run(state, [&](const continuous::ContinuousFetchCtx& ctx) {
                                     return continuous::fetch_candidates_for_keys_with_barriers(
                                         keys, {}, {}, c.target_end, ctx);
                                   });
                                 });
  }
  for (const char* key : kBestKeys) {
    benchmark::RegisterBenchmark(
        (std::string("BestCandidate/") + key).c_str(), [key](benchmark::State& state) {
          const continuous::TonePin pin;
          const std::uint32_t end = typed_length(key);
          run(state, [&](const continuous::ContinuousFetchCtx& ctx) {
            // The span is made inside the timed body here, while the partial prefix cases below
            // make theirs once beforehand.
            auto best =
                continuous::best_candidate_for_key_with_barriers({key, 0, end}, {}, pin, {}, ctx);
            // Gives run() a size to report: 1 when a word was found, else 0.
            return std::vector<bool>(best ? 1 : 0);
          });
        });
  }
  for (const char* key : kPartialKeys) {
    benchmark::RegisterBenchmark(
        (std::string("PartialPrefix/") + key).c_str(), [key](benchmark::State& state) {
          const std::uint32_t end = typed_length(key);
          const SpanKey span{key, 0, end};
          run(state, [&](const continuous::ContinuousFetchCtx& ctx) {
            return continuous::fetch_partial_prefix_candidates(span, end, ctx);
          });
        });
  }
  for (const char* key : kAbbrevKeys) {
    benchmark::RegisterBenchmark((std::string("Abbreviation/") + key).c_str(),
                                 [key](benchmark::State& state) {
                                   const std::uint32_t end = typed_length(key);
                                   run(state, [&](const continuous::ContinuousFetchCtx& ctx) {
                                     return continuous::fetch_abbrev_candidates(key, end, ctx);
                                   });
                                 });
  }
  for (const char* key : kHomophoneKeys) {
    benchmark::RegisterBenchmark(
        (std::string("Homophones/") + key).c_str(), [key](benchmark::State& state) {
          const continuous::TonePin pin;
          run(state, [&](const continuous::ContinuousFetchCtx& ctx) {
            return continuous::homophone_words_for_key(key, {}, pin, 0, typed_length(key), ctx);
          });
        });
  }
  for (const char* hanji : kCompounds) {
    benchmark::RegisterBenchmark(
        (std::string("CompoundHanjiExists/") + hanji).c_str(), [hanji](benchmark::State& state) {
          run(state, [&](const continuous::ContinuousFetchCtx& ctx) {
            // The parentheses choose the constructor that takes a size, so "results" reads 1 when
            // the compound exists and 0 when it does not.
            return std::vector<bool>(
                continuous::compound_hanji_exists(hanji, 2, ctx.prefix_index, ctx.dictionary) ? 1
                                                                                              : 0);
          });
        });
  }
  return true;
}();

}  // namespace
