#include "tools/dictbuild/records.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <limits>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "engine/lexicon/dictionary_filters.h"
#include "engine/phonetics/api.h"
#include "engine/phonetics/syllable.h"
#include "tools/dictbuild/faces.h"
#include "tools/dictbuild/walk_model.h"

namespace hoana::dictbuild {

namespace {

// log2(n) in 32.32 fixed point, bit by bit: squaring the mantissa doubles its logarithm, so
// each squaring that passes 2 yields the next binary digit.
std::uint64_t log2_q32(std::uint64_t n) {
  const int whole = 63 - std::countl_zero(n);
  std::uint64_t x = whole <= 31 ? n << (31 - whole) : n >> (whole - 31);  // [1, 2) in Q31
  std::uint64_t fraction = 0;
  for (int bit = 31; bit >= 0; --bit) {
    x = (x * x) >> 31;
    if (x >= (std::uint64_t{1} << 32)) {
      x >>= 1;
      fraction |= std::uint64_t{1} << bit;
    }
  }
  return (static_cast<std::uint64_t>(whole) << 32) | fraction;
}

// Sources differ in whether a space or a hyphen joins the syllables of one word
// ("tsia̍h pn̄g", "tsia̍h-pn̄g"); either way it is the same reading.
std::string merge_key(std::string_view hanji, std::string_view roman) {
  std::string key;
  key.reserve(hanji.size() + 1 + roman.size());
  key.append(hanji);
  key += '\x01';
  for (char c : roman) key += c == ' ' ? '-' : c;
  return key;
}

bool all_syllables_valid(std::string_view reading) {
  bool any = false;
  for (std::string_view piece : phonetics::api::tl_syllables(reading)) {
    if (piece.empty()) continue;
    if (!phonetics::syllable::is_valid_syllable(piece)) return false;
    any = true;
  }
  return any;
}

constexpr std::uint16_t kAlternativeReadingPenalty = 2000;

// A record's texts have one-byte lengths.
constexpr std::size_t kMaxRecordText = 255;

// The first record of each Han text and canonical reading.
std::unordered_map<std::string, std::size_t> records_by_text_and_reading(
    const std::vector<BuildRecord>& records) {
  std::unordered_map<std::string, std::size_t> known;
  known.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    known.try_emplace(records[i].hanji + '\x01' + canonical_reading(records[i].roman), i);
  }
  return known;
}

std::uint16_t alternative_part(const SourceEntry& entry) {
  return entry.file == SourceFile::MoeAlternativeReadings ? kAlternativeReadingPenalty : 0;
}

}  // namespace

std::uint16_t entry_penalty(const SourceEntry& entry) {
  std::uint16_t penalty = 0;
  switch (entry.type) {
    case EntryType::Word:
    case EntryType::SharedWithMandarin:
      penalty = entry.source == SourceCode::kautian ? 0 : 700;
      break;
    case EntryType::Synonym:
    case EntryType::SolarTerm:
    case EntryType::Loanword:
      penalty = 300;
      break;
    case EntryType::BoundCharacter:
    case EntryType::CorpusPhrase:
      penalty = 700;
      break;
    case EntryType::CorpusWord:
      penalty = 350;
      break;
    case EntryType::PlaceName:
    case EntryType::Surname:
      penalty = 1200;
      break;
    case EntryType::PlantName:
      penalty = 1500;
      break;
    case EntryType::Proverb:
      penalty = 2000;
      break;
    case EntryType::AccentReading:
      penalty = 2500;
      break;
  }
  // Another reading of an entry comes after the readings the entry itself gives, until the
  // corpus shows it in use (worn_penalty).
  return static_cast<std::uint16_t>(penalty + alternative_part(entry));
}

std::uint32_t milli_nats(std::uint64_t n, std::uint64_t d) {
  if (d == 0 || n <= d) return 0;
  // (log2 n − log2 d) in Q20 times 1000 × ln 2 in units of 10⁻⁶; the product stays below 2⁶³
  // for every n below 2⁴⁰.
  constexpr std::uint64_t kLn2Micro = 693147181;  // 1000 × ln 2 × 10⁶
  constexpr std::uint64_t kDivisor = (std::uint64_t{1} << 20) * 1000000;
  const std::uint64_t diff = (log2_q32(n) - log2_q32(d)) >> 12;
  return static_cast<std::uint32_t>((diff * kLn2Micro + kDivisor / 2) / kDivisor);
}

std::uint64_t estimated_count(std::uint32_t whole, std::uint32_t leading) {
  // A quarter: a word that begins a compound is not always the word itself (好 in 好佳哉),
  // and with the phrases in the set whole sentences of the development text come out best
  // near that share.
  constexpr std::uint64_t kLeadingPercent = 25;
  return 100 * std::uint64_t{whole} + kLeadingPercent * leading;
}

std::uint16_t order_key(std::uint64_t estimate, std::uint16_t penalty, std::uint64_t tokens,
                        std::uint64_t records) {
  // Half an occurrence for every word, seen or not (add-k smoothing, in hundredths).
  constexpr std::uint64_t kSmoothing = 50;
  const std::uint64_t cost =
      std::uint64_t{milli_nats(100 * tokens + kSmoothing * records, estimate + kSmoothing)} +
      penalty;
  return static_cast<std::uint16_t>(std::min<std::uint64_t>(cost, 0xFFFE));
}

std::vector<BuildRecord> merge_entries(std::span<const SourceEntry> entries) {
  std::vector<BuildRecord> records;
  std::unordered_map<std::string, std::size_t> index;
  index.reserve(entries.size());
  for (const SourceEntry& e : entries) {
    const std::uint16_t penalty = entry_penalty(e);
    auto [it, inserted] = index.try_emplace(merge_key(e.hanji, e.reading), records.size());
    if (inserted) {
      BuildRecord r;
      r.hanji = e.hanji;
      r.roman = e.reading;
      r.type = e.type;
      r.penalty = penalty;
      r.alternative_penalty = alternative_part(e);
      r.file = e.file;
      r.line = e.line;
      records.push_back(std::move(r));
    }
    BuildRecord& r = records[it->second];
    r.source_mask |= static_cast<std::uint16_t>(e.source);
    r.subcollection_mask |= e.subcollections;
    if (penalty < r.penalty) {
      r.penalty = penalty;
      r.alternative_penalty = alternative_part(e);
      r.type = e.type;
    }
  }
  return records;
}

bool visible_by_default(const SourceEntry& entry) {
  return lexicon::dictionary_filters::record_source_test(
             lexicon::dictionary_filters::default_filter_bitmask(),
             static_cast<std::uint32_t>(entry.source), entry.subcollections)
      .has_value();
}

std::vector<BuildRecord> dev_records(const Corpus& corpus, std::span<const SourceEntry> entries,
                                     std::uint32_t min_count) {
  std::vector<SourceEntry> visible;
  visible.reserve(entries.size());
  std::ranges::copy_if(entries, std::back_inserter(visible), visible_by_default);
  std::vector<BuildRecord> out;
  for (const DevCandidate& c : dev_candidates(corpus, visible, canonical_reading, min_count)) {
    const std::string reading = neutral_tone_as_hyphens(c.reading);
    if (!all_syllables_valid(reading)) continue;
    BuildRecord r;
    r.hanji = c.hanji;
    r.roman = phonetics::api::tone_digits_to_marks(reading);
    r.source_mask = static_cast<std::uint16_t>(SourceCode::dev);
    r.type = EntryType::CorpusWord;
    SourceEntry as_entry;
    as_entry.source = SourceCode::dev;
    as_entry.type = EntryType::CorpusWord;
    as_entry.file = SourceFile::CorpusHanji;
    r.penalty = entry_penalty(as_entry);
    r.file = SourceFile::CorpusHanji;
    out.push_back(std::move(r));
  }
  return out;
}

void add_dev_records(std::vector<BuildRecord>& records, std::vector<BuildRecord> dev) {
  const auto known = records_by_text_and_reading(records);
  for (BuildRecord& r : dev) {
    auto found = known.find(r.hanji + '\x01' + canonical_reading(r.roman));
    if (found != known.end()) {
      records[found->second].source_mask |= r.source_mask;
    } else {
      records.push_back(std::move(r));
    }
  }
}

namespace {

SourceEntry phrase_entry() {
  SourceEntry as_entry;
  as_entry.source = SourceCode::dev;
  as_entry.type = EntryType::CorpusPhrase;
  as_entry.file = SourceFile::CorpusHanji;
  return as_entry;
}

// The record of a phrase, none when a syllable is not valid or a text too long.
std::optional<BuildRecord> phrase_record(const PhraseCandidate& p, std::uint16_t penalty) {
  const std::string reading = neutral_tone_as_hyphens(p.reading);
  if (!all_syllables_valid(reading)) return std::nullopt;
  BuildRecord r;
  r.hanji = p.hanji;
  r.roman = phonetics::api::tone_digits_to_marks(reading);
  // Long words in a row may pass what a record holds; a word never does in the sources.
  if (r.hanji.size() > kMaxRecordText || r.roman.size() > kMaxRecordText) return std::nullopt;
  r.source_mask = static_cast<std::uint16_t>(SourceCode::dev);
  r.type = EntryType::CorpusPhrase;
  r.penalty = penalty;
  r.file = SourceFile::CorpusHanji;
  return r;
}

}  // namespace

void add_phrase_records(std::vector<BuildRecord>& records, std::span<const PhraseCandidate> phrases,
                        std::uint32_t min_count, std::uint32_t add_from) {
  const auto known = records_by_text_and_reading(records);
  const std::uint16_t penalty = entry_penalty(phrase_entry());
  for (const PhraseCandidate& p : phrases) {
    if (p.count < min_count) continue;
    auto found = known.find(p.hanji + '\x01' + p.canonical);
    if (found != known.end()) {
      records[found->second].source_mask |= static_cast<std::uint16_t>(SourceCode::dev);
      continue;
    }
    if (p.count < add_from) continue;
    if (auto r = phrase_record(p, penalty)) records.push_back(std::move(*r));
  }
}

std::size_t add_phrases_the_walk_misses(std::vector<BuildRecord>& records,
                                        std::span<const PhraseCandidate> phrases,
                                        std::uint32_t below, std::uint64_t tokens) {
  const auto known = records_by_text_and_reading(records);
  const std::uint16_t penalty = entry_penalty(phrase_entry());
  const std::uint64_t record_count = records.size();
  const auto key_of = [&](const PhraseCandidate& p) {
    return order_key(estimated_count(p.count, 0), penalty, tokens, record_count);
  };
  std::size_t added = 0;
  // Two words first, then three over the pairs just added: a triple the walk reads right
  // through a pair needs no record of its own.
  for (const std::uint32_t words : {2u, 3u}) {
    const WalkModel walk(records);
    const auto needed = [&](const PhraseCandidate& p) {
      if (p.words != words || p.count >= below) return false;
      if (known.contains(p.hanji + '\x01' + p.canonical)) return false;
      const std::vector<std::string_view> syllables = canonical_syllables(p.canonical);
      if (syllables.empty()) return false;
      std::size_t letters = 0;
      for (const char c : p.canonical) letters += c >= 'a' && c <= 'z';
      const double own = WalkModel::edge_cost(key_of(p), syllables.size(), letters);
      for (const bool toned : {false, true}) {
        const auto path = walk.best(syllables, toned);
        if (!path || (path->hanji != p.hanji && own < path->cost)) return true;
      }
      return false;
    };
    // Each candidate is judged on its own, so the work splits over threads; the records are
    // appended in the candidates' order afterwards, whatever the number of threads.
    std::vector<char> wanted(phrases.size());
    {
      const std::size_t threads =
          std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
      std::vector<std::jthread> workers;
      for (std::size_t t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
          for (std::size_t i = t; i < phrases.size(); i += threads) wanted[i] = needed(phrases[i]);
        });
      }
    }
    for (std::size_t i = 0; i < phrases.size(); ++i) {
      if (!wanted[i]) continue;
      if (auto r = phrase_record(phrases[i], penalty)) {
        r->order_key = key_of(phrases[i]);  // until assign_ranks, for the next stage's walk
        records.push_back(std::move(*r));
        ++added;
      }
    }
  }
  return added;
}

std::uint16_t worn_penalty(const BuildRecord& record, std::uint32_t whole) {
  // Occurrences at which half the alternative reading's prior is gone. On the development
  // tenth 2 to 10 measured alike (除了 tî-liáu, 287 tokens against 27 for tû-liáu, then leads
  // 治療 toneless); the prior stays whole for a reading the corpus never has.
  constexpr std::uint64_t kHalfWorn = 10;
  const std::uint64_t alternative = record.alternative_penalty;
  return static_cast<std::uint16_t>(record.penalty - alternative +
                                    alternative * kHalfWorn / (kHalfWorn + whole));
}

void assign_ranks(std::vector<BuildRecord>& records, const Corpus& corpus,
                  const FrequencyIndex& index) {
  std::vector<std::string> keys;
  keys.reserve(records.size());
  std::unordered_set<std::string> known;
  known.reserve(records.size());
  for (const BuildRecord& r : records) {
    keys.push_back(index.key(r.hanji, r.roman));
    known.insert(keys.back());
  }
  const auto inside =
      inside_counts(corpus, [&](const std::string& key) { return known.contains(key); });
  for (std::size_t i = 0; i < records.size(); ++i) {
    BuildRecord& r = records[i];
    const auto found = inside.find(keys[i]);
    const std::uint32_t whole = index.frequency(r.hanji, r.roman);
    const std::uint64_t estimate =
        estimated_count(whole, found == inside.end() ? 0 : found->second);
    const std::uint16_t penalty = worn_penalty(r, whole);
    r.frequency = static_cast<std::uint32_t>(
        std::min<std::uint64_t>((estimate + 50) / 100, std::numeric_limits<std::uint32_t>::max()));
    r.syllable_count = static_cast<std::uint8_t>(faces::syllable_count(r.roman));
    r.order_key = order_key(estimate, penalty, index.token_count(), records.size());
  }
}

}  // namespace hoana::dictbuild
