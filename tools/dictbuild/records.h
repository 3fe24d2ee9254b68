// Dictionary records as the build writes them: source entries with the same Han text and
// reading merged into one, the dev supplement added, each given its corpus frequency and its
// order key.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/dictbuild/corpus.h"
#include "tools/dictbuild/corpus_index.h"
#include "tools/dictbuild/phrases.h"
#include "tools/dictbuild/source_entry.h"

namespace hoana::dictbuild {

struct BuildRecord {
  std::string hanji;  // empty when the word has none
  std::string roman;  // the Tâi-lô reading, as the source writes it
  std::uint16_t source_mask = 0;
  std::uint16_t subcollection_mask = 0;
  EntryType type = EntryType::Word;  // of the entry with the smallest penalty
  std::uint16_t penalty = 0;         // that entry's penalty, in thousandths of a nat
  // The part of it for an alternative reading, which the corpus's own use of the reading wears
  // down (assign_ranks).
  std::uint16_t alternative_penalty = 0;
  std::uint32_t frequency = 0;
  std::uint16_t order_key = 0;
  std::uint8_t syllable_count = 1;
  // Where the record first came from, for messages and the dump.
  SourceFile file = SourceFile::MoeEntries;
  std::uint32_t line = 0;
};

// How much less likely than an ordinary MOE word an entry is taken to be, in thousandths of a
// nat (1000 ≈ a factor of 2.7 in corpus frequency).
std::uint16_t entry_penalty(const SourceEntry& entry);

// 1000 × ln(n / d), rounded, for 1 ≤ d ≤ n, in integer arithmetic so that every build gives
// the same keys.
std::uint32_t milli_nats(std::uint64_t n, std::uint64_t d);

// The estimated count of a word, in hundredths of an occurrence: its own corpus tokens, and
// a quarter of each occurrence at the start of a longer corpus word (inside_counts).
std::uint64_t estimated_count(std::uint32_t whole, std::uint32_t leading);

// The order key of a record: the cost of the word in thousandths of a nat, the smoothed
// unigram cost ln((tokens + k × records) / (estimate + k)) with k = ½, plus the penalty of
// its entry type, at most 0xFFFE (0xFFFF is the user's own words). estimate in hundredths.
std::uint16_t order_key(std::uint64_t estimate, std::uint16_t penalty, std::uint64_t tokens,
                        std::uint64_t records);

// Entries with the same Han text and reading become one record with the OR of their source and
// subcollection bits, in the order of their first entry, whose texts it keeps. Readings are the
// same when they are equal byte for byte once every space is read as a hyphen (case, tone
// marks and the neutral-tone "--" all count). Frequencies, syllable counts and order keys are
// left for assign_ranks.
std::vector<BuildRecord> merge_entries(std::span<const SourceEntry> entries);

// Whether a new user sees the entry: its source's switch, and its subcollections' in kautian,
// are on by default.
bool visible_by_default(const SourceEntry& entry);

// The dev supplement: frequent, well-formed corpus words that no entry visible by default has
// (same Han text and canonical reading), every syllable a valid one, read with tone marks and
// the neutral tone as "--". Commonest first. Words seen once or twice are kept: their order
// keys put them after the words the corpus knows better.
std::vector<BuildRecord> dev_records(const Corpus& corpus, std::span<const SourceEntry> entries,
                                     std::uint32_t min_count = 1);

// Adds the dev records to the merged ones: a word that a record already has (one a source off
// by default holds) gives that record the dev bit, so that a new user finds it; the rest are
// appended in their order.
void add_dev_records(std::vector<BuildRecord>& records, std::vector<BuildRecord> dev);

// Phrase records of the dev supplement: the candidates seen at least max(min_count, add_from)
// times, every syllable a valid one, read with tone marks and the neutral tone as "--",
// appended commonest first. One seen at least min_count times that a record already spells
// (same Han text and canonical reading) gives that record the dev bit instead, as
// add_dev_records does.
void add_phrase_records(std::vector<BuildRecord>& records, std::span<const PhraseCandidate> phrases,
                        std::uint32_t min_count, std::uint32_t add_from = 0);

// Phrase records for the candidates seen fewer than `below` times that the walk over the records
// (ranked already) reads wrong, toned or toneless, where the phrase's own edge would be cheaper
// than what the walk reads: a collocation seen once is worth its room only where it mends a
// reading. Pairs are judged first, then triples over the records with the pairs added.
// Returns how many were appended; they want assign_ranks again.
std::size_t add_phrases_the_walk_misses(std::vector<BuildRecord>& records,
                                        std::span<const PhraseCandidate> phrases,
                                        std::uint32_t below, std::uint64_t tokens);
// The record's penalty once its reading's own corpus occurrences (whole) have worn down the
// part for an alternative reading: an alternative reading the corpus uses is what people say.
std::uint16_t worn_penalty(const BuildRecord& record, std::uint32_t whole);

// Fills frequency (the estimated count, rounded), syllable count and order key of every
// record from the corpora the index counts, with the record's worn_penalty; corpus gives the
// compounds a word begins.
void assign_ranks(std::vector<BuildRecord>& records, const Corpus& corpus,
                  const FrequencyIndex& index);

}  // namespace hoana::dictbuild
