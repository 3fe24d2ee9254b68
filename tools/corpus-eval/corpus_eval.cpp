/*
 * Builds a dictionary set from one part of the corpus and measures how well it finds the words of
 * another part. evaluate writes the set to a temporary directory, installs it for the whole
 * process and also opens its files directly, because the two lookups it compares reach the data by
 * different routes. It then parses the measured part, ranks each well-formed word in both lookups
 * with and without tones, and weighs each result by the word's count. Typing whole sentences and
 * the learning run are optional and come last, in that order. print turns the collected counts
 * into percentages.
 */
#include "tools/corpus-eval/corpus_eval.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <unordered_set>
#include <utility>

#include "engine/lexicon/api.h"
#include "engine/lexicon/continuous.h"
#include "engine/lexicon/dictionary_filters.h"
#include "engine/lexicon/dictionary_reader.h"
#include "engine/lexicon/prefix_index.h"
#include "engine/phonetics/key_family.h"
#include "engine/ranking/context.h"
#include "engine/ranking/score.h"
#include "tools/dictbuild/corpus.h"
#include "tools/dictbuild/corpus_index.h"
#include "tools/dictbuild/dictionary_set.h"

namespace hoana::corpus_eval {

namespace {

namespace fs = std::filesystem;
namespace continuous = lexicon::continuous;
using phonetics::key_family::KeyFamily;

// The largest size_t, so it is neither 0 nor below 5: Tally::add counts a word that was not found
// in tokens and nowhere else.
constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

// A private directory for the built set, removed with it.
class TempDir {
 public:
  static std::expected<TempDir, std::string> make() {
    std::string pattern = (fs::temp_directory_path() / "corpus-eval.XXXXXX").string();
    // mkdtemp replaces the X's in pattern itself, so after this call pattern holds the real name
    // of the directory.
    if (::mkdtemp(pattern.data()) == nullptr) return std::unexpected("cannot make a temp dir");
    return TempDir(pattern);
  }
  // The source is left with an empty path, which its destructor takes as nothing to remove.
  // Without that, moving the object out of make's result would delete the directory while the new
  // owner still uses it.
  TempDir(TempDir&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  TempDir& operator=(TempDir&&) = delete;
  ~TempDir() {
    // With an error_code remove_all reports a failed removal here instead of throwing from the
    // destructor.
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  explicit TempDir(fs::path path) : path_(std::move(path)) {}
  fs::path path_;
};

// The reading as a user types it: tone digits kept, the neutral tone as "--".
std::string typed_toned(std::string_view corpus_reading) {
  return dictbuild::neutral_tone_as_hyphens(corpus_reading);
}

// Copies text without the characters listed in dropped: "tai5-uan5" without the digits is
// "tai-uan", and without "-" it is "tai5uan5".
std::string without(std::string_view text, std::string_view dropped) {
  std::string out;
  for (const char c : text) {
    if (dropped.find(c) == std::string_view::npos) out += c;
  }
  return out;
}

// The places of the first row or candidate with the Han text, kNotFound when none has it.
template <typename List, typename HanjiOf>
std::size_t rank_of(const List& list, std::string_view hanji, HanjiOf hanji_of) {
  // Compares whole strings, so a candidate that merely begins with the word does not count. An
  // empty list gives kNotFound.
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (hanji_of(list[i]) == hanji) return i;
  }
  return kNotFound;
}

// Remembers the answers of both lookups, since different words can share a typed reading and the
// toneless form makes that more frequent. It holds references to the index and the dictionary,
// which must outlive it. The lists it returns by reference stay valid as more are added, because a
// std::map does not move its elements.
class Lookups {
 public:
  Lookups(const lexicon::prefix_index::PrefixIndex& index,
          const lexicon::dictionary_reader::DictionaryReader& dictionary, std::uint32_t limit)
      : index_(index), dictionary_(dictionary), limit_(limit) {}

  // The first five Han texts of search_with_sources, once per typed text and bitmask.
  const std::vector<std::string>& searched(const std::string& typed, std::uint32_t bitmask) {
    // The empty list goes into the map before the search runs, so a search that fails is
    // remembered as empty as well: it is not repeated, and its words count as not found.
    auto [it, inserted] = searched_.try_emplace({typed, bitmask});
    if (inserted) {
      engine::SearchWithSourcesRequest request;
      request.set_input(typed);
      request.set_input_mode(engine::LEXICON_INPUT_MODE_TL);
      request.set_limit(limit_);
      request.set_enabled_sources_bitmask(bitmask);
      if (auto rows = lexicon::api::search_with_sources(request)) {
        for (const engine::HoanaWord& row : *rows) {
          if (it->second.size() == 5) break;
          // A row without Han text still takes its place as an empty string. Skipping it would
          // move the rows behind it up and flatter their ranks.
          it->second.push_back(row.has_hanji() ? row.hanji() : std::string());
        }
      }
    }
    return it->second;
  }

  // The same for the continuous lookup over the typed text as one span.
  const std::vector<std::string>& fetched(const std::string& typed, std::uint32_t bitmask) {
    auto [it, inserted] = fetched_.try_emplace({typed, bitmask});
    if (inserted) {
      // The hyphens go first, so that the key and the end of the span describe the same text:
      // "tai5-uan5" becomes "tai5uan5" and the span runs from 0 to 8.
      const std::string shadow = without(typed, "-");
      const std::string key = phonetics::key_family::search_key(KeyFamily::Tl, shadow);
      const auto end = static_cast<std::uint32_t>(shadow.size());
      const continuous::SpanKey keys[] = {{key, 0, end}};
      // No custom or learned entries, a clock at 0, and frequencies and context ranks that nothing
      // here fills: the order of the candidates owes nothing to a user's history.
      continuous::ContinuousFetchCtx ctx{
          .custom_query_key = std::nullopt,
          .tone_pin = {},
          .frequencies = frequencies_,
          .context_ranks = ranks_,
          .custom_entries = {},
          .learned_entries = {},
          .prefix_index = index_,
          .dictionary = dictionary_,
          .now_ms = 0,
          .enabled_sources_bitmask = bitmask,
      };
      for (const auto& candidate :
           continuous::fetch_candidates_for_keys_with_barriers(keys, {}, {}, end, ctx)) {
        if (it->second.size() == 5) break;
        // As in searched, a candidate without Han text keeps its place.
        it->second.push_back(candidate.hanji.value_or(""));
      }
    }
    return it->second;
  }

 private:
  const lexicon::prefix_index::PrefixIndex& index_;
  const lexicon::dictionary_reader::DictionaryReader& dictionary_;
  std::uint32_t limit_;
  ranking::score::FrequencyMap frequencies_;
  ranking::context::ContextRanks ranks_;
  std::map<std::pair<std::string, std::uint32_t>, std::vector<std::string>> searched_;
  std::map<std::pair<std::string, std::uint32_t>, std::vector<std::string>> fetched_;
};

// The line from `begin` without its line end; begin moves past it.
std::string_view next_line(std::string_view text, std::size_t& begin) {
  if (begin >= text.size()) return {};
  std::size_t end = text.find('\n', begin);
  if (end == std::string_view::npos) end = text.size();
  std::string_view line = text.substr(begin, end - begin);
  if (line.ends_with('\r')) line.remove_suffix(1);
  begin = end + 1;
  return line;
}

// A whole of 0 gives "0.0%" instead of a division by zero. The factor 100.0 makes the arithmetic
// floating point, so 1 of 3 is "33.3%".
std::string percent(std::uint64_t part, std::uint64_t whole) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f%%", whole == 0 ? 0.0 : 100.0 * part / whole);
  return text;
}

}  // namespace

// One call stands for count occurrences of the same word. With count 3 and rank 2, tokens and
// within_five grow by 3 and first stays; rank 0 raises all three.
void Tally::add(std::uint64_t count, std::size_t rank) {
  tokens += count;
  if (rank == 0) first += count;
  if (rank < 5) within_five += count;
}

std::expected<Evaluation, std::string> evaluate(const Options& options) {
  if (options.development && options.later_articles) {
    return std::unexpected("measure on the development tenth or the later articles, not both");
  }
  // The part built from and the part measured below are a pair and have to be changed together: if
  // they overlapped, the set would be tested on text it was built from.
  dictbuild::BuildOptions build;
  build.corpus_part = options.development      ? dictbuild::CorpusPart::Fitting
                      : options.later_articles ? dictbuild::CorpusPart::Earlier
                                               : dictbuild::CorpusPart::Training;
  const dictbuild::CorpusPart measured = options.development ? dictbuild::CorpusPart::Development
                                         : options.later_articles ? dictbuild::CorpusPart::Later
                                                                  : dictbuild::CorpusPart::HeldOut;
  auto set = dictbuild::build_dictionary_set(options.data_dir, build);
  if (!set) return std::unexpected(set.error().describe());
  // Lives until evaluate returns, so the files stay on disk through all the lookups and the typed
  // sentences.
  auto dir = TempDir::make();
  if (!dir) return std::unexpected(dir.error());
  if (auto written = dictbuild::write_dictionary_set(*set, dir->path()); !written) {
    return std::unexpected(written.error().describe());
  }

  engine::InstallRequest install;
  install.set_trie_path(fs::absolute(dir->path() / dictbuild::kDictionaryFst).string());
  install.set_dictionary_bin_path(fs::absolute(dir->path() / dictbuild::kDictionaryBin).string());
  install.set_association_bin_path(fs::absolute(dir->path() / dictbuild::kAssociationBin).string());
  install.set_syllable_inventory_path(
      fs::absolute(dir->path() / dictbuild::kSyllablesFst).string());
  if (auto installed = lexicon::api::install(install); !installed) {
    return std::unexpected(installed.error().describe());
  }
  // search_with_sources is handed just a request and works on what install set up, while the
  // continuous lookup takes its index and dictionary as arguments. Both therefore have to come
  // from the same directory.
  auto index = lexicon::prefix_index::PrefixIndex::open(dir->path() / dictbuild::kDictionaryFst);
  auto dictionary =
      lexicon::dictionary_reader::DictionaryReader::open(dir->path() / dictbuild::kDictionaryBin);
  if (!index) return std::unexpected(index.error().describe());
  if (!dictionary) return std::unexpected(dictionary.error().describe());

  const fs::path hanji_path = options.data_dir / to_string(dictbuild::SourceFile::CorpusHanji);
  const fs::path tailo_path = options.data_dir / to_string(dictbuild::SourceFile::CorpusTailo);
  auto hanji = dictbuild::read_text_file(hanji_path);
  auto tailo = dictbuild::read_text_file(tailo_path);
  if (!hanji) return std::unexpected(hanji.error().describe());
  if (!tailo) return std::unexpected(tailo.error().describe());
  dictbuild::LoadLog log;
  // The same measured part is used here for the words and further down, through in_part, for the
  // lines, so that the word figures and the sentences describe the same text.
  auto held_out = dictbuild::Corpus::parse({*hanji, hanji_path.string()},
                                           {*tailo, tailo_path.string()}, log, measured);
  if (!held_out) return std::unexpected(held_out.error().describe());

  Evaluation out;
  std::unordered_set<std::string> known;
  for (const dictbuild::BuildRecord& r : set->records) {
    // The separator keeps the two halves apart, so that different pairs cannot run together into
    // one key. The reading is made canonical here and again at the lookup below; doing so on one
    // side alone would make known words look unknown.
    known.insert(r.hanji + '\x01' + dictbuild::canonical_reading(r.roman));
  }
  // These views point into the two file texts, which must stay alive and unchanged as long as
  // lines is in use.
  std::vector<std::string_view> han_lines, lo_lines;
  for (std::size_t begin = 0; begin < hanji->size();) han_lines.push_back(next_line(*hanji, begin));
  for (std::size_t begin = 0; begin < tailo->size();) lo_lines.push_back(next_line(*tailo, begin));
  // Found over the whole file, not the measured part, because in_part is asked about line numbers
  // of the whole file.
  const std::size_t later = dictbuild::later_articles_start(han_lines);
  std::unordered_set<std::string_view> lines;
  std::vector<Sentence> sentences;
  // The two files are matched by line number, and the surplus lines of the longer one are left
  // out.
  for (std::size_t n = 0; n < han_lines.size() && n < lo_lines.size(); ++n) {
    const std::string_view line = han_lines[n];
    // The part is tested first, so lines of other parts never enter the set. The insert then lets
    // a repeated line through once, and its sentences are typed once however often it occurs.
    if (dictbuild::in_part(line, n, later, measured) && lines.insert(line).second) {
      for (Sentence& s : sentences_of_line(line, lo_lines[n])) sentences.push_back(std::move(s));
    }
  }
  out.held_out_lines = lines.size();

  const std::pair<const char*, std::uint32_t> switches[] = {
      {"default", lexicon::dictionary_filters::default_filter_bitmask()},
      {"all", lexicon::dictionary_filters::kAllSources},
  };
  // Fixes the order of the figures: search default, search all, continuous default, continuous
  // all. The measuring loop below walks lookups and switches in the same order and finds its entry
  // by position alone, so the two must change together.
  for (const char* lookup : {"search_with_sources", "continuous"}) {
    for (const auto& [name, bitmask] : switches) out.figures.push_back({lookup, name, {}, {}});
  }

  Lookups lookups(*index, *dictionary, options.search_limit);
  const auto hanji_of = [](const std::string& h) -> std::string_view { return h; };
  for (const dictbuild::CorpusWord& word : held_out->words()) {
    // Counted before the check for form, so word_tokens also covers the words that are then
    // skipped, and han_tokens is at most as large.
    out.word_tokens += word.count;
    if (!dictbuild::is_well_formed_corpus_word(word.hanji, word.reading)) continue;
    out.han_tokens += word.count;
    out.known_tokens +=
        known.contains(word.hanji + '\x01' + dictbuild::canonical_reading(word.reading))
            ? word.count
            : 0;
    const std::string toned = typed_toned(word.reading);
    // Drops the digits and keeps the hyphens, so both typed forms divide the syllables alike.
    const std::string toneless = without(toned, "0123456789");
    std::size_t f = 0;
    for (const bool search : {true, false}) {
      for (const auto& [name, bitmask] : switches) {
        // f starts at 0 for each word and moves on once per lookup and switch, reaching all four
        // entries.
        Figures& figures = out.figures[f++];
        const auto& toned_list =
            search ? lookups.searched(toned, bitmask) : lookups.fetched(toned, bitmask);
        figures.toned.add(word.count, rank_of(toned_list, word.hanji, hanji_of));
        const auto& toneless_list =
            search ? lookups.searched(toneless, bitmask) : lookups.fetched(toneless, bitmask);
        figures.toneless.add(word.count, rank_of(toneless_list, word.hanji, hanji_of));
      }
    }
  }
  // Without user data first: learning leaves the stores open for the rest of the process.
  if (options.sentences) {
    // A limit of 0, or one above the number of sentences, takes them all: with 40 sentences, a
    // limit of 100 types 40 and a limit of 10 types the first 10.
    std::vector<Sentence> typed(
        sentences.begin(), *options.sentences != 0 && sentences.size() > *options.sentences
                               ? sentences.begin() + static_cast<std::ptrdiff_t>(*options.sentences)
                               : sentences.end());
    out.sentences = type_sentences(typed);
  }
  if (options.learning) {
    // A new directory of its own, so the learning run starts without stored user data.
    auto user_dir = TempDir::make();
    if (!user_dir) return std::unexpected(user_dir.error());
    auto learned = learn_sentences(sentences, *options.learning, user_dir->path());
    if (!learned) return std::unexpected(learned.error());
    out.learning = std::move(*learned);
  }
  return out;
}

void print(const Evaluation& e, const Options& options, std::ostream& out) {
  out << (options.development      ? "development tenth: "
          : options.later_articles ? "later articles: "
                                   : "held-out tenth: ")
      << e.held_out_lines << " distinct lines, " << e.word_tokens
      << " word tokens; measured: " << e.han_tokens
      << " Han word tokens (one syllable a character), " << e.known_tokens << " ("
      << percent(e.known_tokens, e.han_tokens) << ") of them words of the set\n";
  out << "search_with_sources asks for " << options.search_limit << " rows\n";
  out << "lookup               switches  toned top-1  top-5   toneless top-1  top-5\n";
  for (const Figures& f : e.figures) {
    char line[128];
    // snprintf cuts a line that would be too long for the buffer and still ends it with a null, so
    // a long name can spoil the layout but not write past the end.
    std::snprintf(line, sizeof line, "%-20s %-9s %-12s %-7s %-15s %s\n", f.lookup.c_str(),
                  f.switches.c_str(), percent(f.toned.first, f.toned.tokens).c_str(),
                  percent(f.toned.within_five, f.toned.tokens).c_str(),
                  percent(f.toneless.first, f.toneless.tokens).c_str(),
                  percent(f.toneless.within_five, f.toneless.tokens).c_str());
    out << line;
  }
  if (e.learning) print_learning(*e.learning, out);
  // The sentence figures come last, so their absence can end the function. Output that does not
  // depend on them has to go above this line.
  if (!e.sentences) return;
  const SentenceFigures& s = *e.sentences;
  out << "sentences typed through the entry (runs of two Han words or more; " << s.skipped_long
      << " longer than the input allows left out), first candidate committed until the end:\n";
  for (const auto& [name, t] : {std::pair{"toned", &s.toned}, std::pair{"toneless", &s.toneless}}) {
    char line[160];
    // character_accuracy is a fraction and is scaled here, while percent takes the two counts and
    // adds its own percent sign.
    std::snprintf(line, sizeof line,
                  "%-9s %llu sentences, %llu characters: character accuracy %.1f%%, exact %s\n",
                  name, static_cast<unsigned long long>(t->sentences),
                  static_cast<unsigned long long>(t->characters), 100.0 * t->character_accuracy(),
                  percent(t->exact, t->sentences).c_str());
    out << line;
  }
}

}  // namespace hoana::corpus_eval
