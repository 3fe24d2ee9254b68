#include "tools/dictbuild/dictionary_set.h"

#include <algorithm>
#include <ostream>
#include <system_error>
#include <thread>

#include "engine/phonetics/key_family.h"
#include "tools/dictbuild/faces.h"
#include "tools/dictwriter/association_writer.h"
#include "tools/dictwriter/dictionary_writer.h"
#include "tools/dictwriter/file_output.h"
#include "tools/dictwriter/key_set_writer.h"

namespace hoana::dictbuild {

namespace {

constexpr std::size_t kMaxText = 255;  // a record's texts have one-byte lengths

BuildError write_error(const dictwriter::WriteError& e) {
  return BuildError{BuildError::Kind::Write, e.describe()};
}

template <std::size_t N>
void count_namespace(std::string_view key, const std::array<std::string_view, N>& namespaces,
                     std::array<std::uint64_t, N>& counts) {
  for (std::size_t i = 0; i < N; ++i) {
    if (key.starts_with(namespaces[i])) {
      ++counts[i];
      return;
    }
  }
}

// The keys of every record, as one buffer sorted in place through a table of spans, which
// keeps the memory at a few bytes over the keys themselves.
class KeyArena {
 public:
  void add(std::string_view key) {
    spans_.push_back(
        {static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(key.size())});
    bytes_.append(key);
  }
  void append(const KeyArena& other) {
    const auto shift = static_cast<std::uint32_t>(bytes_.size());
    bytes_.append(other.bytes_);
    for (Span s : other.spans_) spans_.push_back({s.offset + shift, s.length});
  }
  void sort() {
    std::ranges::sort(spans_, {}, [&](const Span& s) { return view(s); });
    spans_.erase(std::ranges::unique(spans_, {}, [&](const Span& s) { return view(s); }).begin(),
                 spans_.end());
  }
  template <typename F>
  std::expected<void, dictwriter::WriteError> each(F&& f) const {
    for (const Span& s : spans_) {
      if (auto r = f(view(s)); !r) return r;
    }
    return {};
  }

 private:
  struct Span {
    std::uint32_t offset;
    std::uint32_t length;
  };
  std::string_view view(const Span& s) const {
    return std::string_view(bytes_).substr(s.offset, s.length);
  }
  std::string bytes_;
  std::vector<Span> spans_;
};

std::string location(const std::filesystem::path& data_dir, const BuildRecord& r) {
  std::string where = (data_dir / to_string(r.file)).string();
  if (r.line != 0) where += ":" + std::to_string(r.line);
  return where;
}

std::string mask_names(std::uint16_t mask, bool subcollections) {
  std::string out;
  for (std::size_t bit = 0; bit < 16; ++bit) {
    if ((mask & (1u << bit)) == 0) continue;
    std::string_view name;
    if (subcollections) {
      name = subcollection::name(bit);
    } else {
      name = to_string(static_cast<SourceCode>(1u << bit));
    }
    if (!out.empty()) out += '+';
    out += name;
  }
  return out.empty() ? "-" : out;
}

// The keys and syllables of a run of records, whose first has the id first_id.
struct RecordIndex {
  KeyArena keys;
  faces::SyllableSet syllables;
  std::array<std::uint64_t, kKeyNamespaces.size()> per_namespace{};
};

// Keys of Han text, of phonetic symbols and of Latin letters have little in common but the
// record ids that end them, and each lookup reads the ids of many keys. Shared, the id nodes
// would lie where the first namespace to reach them (Han text, the first in key order) put
// them, and a lookup in the readings would read all over that part of the file: each script's
// keys share nodes only among themselves (the file grows by about 6%).
int sharing_group(std::string_view key) {
  using phonetics::key_family::KeyFamily;
  if (key.starts_with(phonetics::key_family::kHanziPrefix)) return 0;
  if (key.starts_with(phonetics::key_family::namespace_prefix(KeyFamily::Tps)) ||
      key.starts_with(phonetics::key_family::abbrev_prefix(KeyFamily::Tps))) {
    return 2;
  }
  return 1;
}

std::vector<std::string> key_texts(const BuildRecord& r) {
  return faces::record_key_texts(r.hanji, r.roman, r.type == EntryType::CorpusPhrase);
}

void index_records(std::span<const BuildRecord> records, std::uint32_t first_id, RecordIndex& out) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    const BuildRecord& r = records[i];
    for (const std::string& text : key_texts(r)) {
      out.keys.add(dictwriter::dictionary_key(text, first_id + static_cast<std::uint32_t>(i)));
      count_namespace(text, kKeyNamespaces, out.per_namespace);
    }
    out.syllables.add_reading(r.roman);
  }
}

// Deriving faces is most of the build's work and every record is independent, so runs of
// records are indexed on their own threads; the keys are sorted afterwards, which keeps the
// output the same whatever the number of threads.
RecordIndex index_all(std::span<const BuildRecord> records, unsigned requested) {
  constexpr std::size_t kMinRun = 2048;
  const std::size_t threads =
      requested != 0
          ? std::clamp<std::size_t>(requested, 1, std::max<std::size_t>(records.size(), 1))
          : std::clamp<std::size_t>(std::min<std::size_t>(std::thread::hardware_concurrency(),
                                                          records.size() / kMinRun),
                                    1, 4);
  std::vector<RecordIndex> parts(threads);
  {
    std::vector<std::jthread> workers;
    const std::size_t run = (records.size() + threads - 1) / threads;
    for (std::size_t t = 0; t < threads; ++t) {
      const std::size_t begin = std::min(records.size(), t * run);
      const std::size_t end = std::min(records.size(), begin + run);
      workers.emplace_back([&, t, begin, end] {
        index_records(records.subspan(begin, end - begin), static_cast<std::uint32_t>(begin + 1),
                      parts[t]);
      });
    }
  }
  RecordIndex all = std::move(parts[0]);
  for (std::size_t t = 1; t < threads; ++t) {
    all.keys.append(parts[t].keys);
    all.syllables.merge(parts[t].syllables);
    for (std::size_t n = 0; n < all.per_namespace.size(); ++n) {
      all.per_namespace[n] += parts[t].per_namespace[n];
    }
    parts[t] = RecordIndex{};
  }
  return all;
}

// A sequence seen twice in the news makes a record the default switches hide visible.
constexpr std::uint32_t kPhraseMinCount = 2;
// Seen four times, it is a record whatever the walk makes of it; seen fewer, only where the
// walk over the other records reads it wrong (add_phrases_the_walk_misses). On the development
// tenth: every phrase seen twice and none seen once, 59.5% of sentences exact toneless at 25.1
// MB peak in a typing session; only those the walk misses, seen once or more, 60.5% at 27.3 MB;
// those seen four times kept as well, 60.9% at 27.2 MB (twice: 60.9% at 29.0 MB); the triples
// judged after the pairs, 60.9% at 25.5 MB.
constexpr std::uint32_t kPhraseTrustedCount = 4;

}  // namespace

std::expected<DictionarySet, BuildError> build_dictionary_set(const SourceData& data,
                                                              const std::filesystem::path& data_dir,
                                                              const BuildOptions& options) {
  DictionarySet set;
  set.source_entries = data.entries.size();
  set.records = merge_entries(data.entries);
  add_dev_records(set.records, dev_records(data.corpus, data.entries));
  const std::vector<PhraseCandidate> phrases = phrase_candidates(data.corpus, 1);
  add_phrase_records(set.records, phrases, kPhraseMinCount, kPhraseTrustedCount);
  FrequencyIndex frequencies(data.corpus);
  frequencies.add(data.examples);
  // A word the corpus writes as two or three counts those occurrences too.
  for (const PhraseCandidate& p : phrases) frequencies.add_canonical(p.hanji, p.canonical, p.count);
  assign_ranks(set.records, data.corpus, frequencies);
  if (add_phrases_the_walk_misses(set.records, phrases, kPhraseTrustedCount,
                                  frequencies.token_count()) > 0) {
    assign_ranks(set.records, data.corpus, frequencies);
  }

  dictwriter::DictionaryWriter dictionary(options.build_timestamp);
  for (const BuildRecord& r : set.records) {
    if (r.hanji.size() > kMaxText || r.roman.size() > kMaxText) {
      return std::unexpected(
          BuildError{BuildError::Kind::Record,
                     location(data_dir, r) + ": the headword or reading is longer than 255 bytes"});
    }
    lexicon::dictionary_reader::DictionaryRecord out;
    out.roman = r.roman;
    if (!r.hanji.empty()) out.hanji = r.hanji;
    out.frequency = r.frequency;
    out.source_mask = r.source_mask;
    out.subcollection_mask = r.subcollection_mask;
    out.order_key = r.order_key;
    out.syllable_count = r.syllable_count;
    auto id = dictionary.add(out);
    if (!id) return std::unexpected(write_error(id.error()));
  }
  auto bin = dictionary.finish();
  if (!bin) return std::unexpected(write_error(bin.error()));
  set.dictionary_bin = std::move(*bin);

  RecordIndex index = index_all(set.records, options.threads);
  set.keys_per_namespace = index.per_namespace;
  KeyArena& keys = index.keys;
  keys.sort();
  dictwriter::KeySetWriter fst;
  int group = -1;
  const auto insert = [&](std::string_view key) {
    const int g = sharing_group(key);
    const bool starts_group = group >= 0 && g != group;
    group = g;
    return fst.insert(key, starts_group);
  };
  if (auto r = keys.each(insert); !r) {
    return std::unexpected(write_error(r.error()));
  }
  set.key_count = fst.key_count();
  set.dictionary_fst = fst.finish();

  keys = KeyArena{};
  index.syllables.add_every_valid_syllable();
  const std::vector<std::string> syllable_keys = index.syllables.keys();
  for (const std::string& key : syllable_keys) {
    count_namespace(key, kSyllableNamespaces, set.syllables_per_namespace);
  }
  set.syllable_count = syllable_keys.size();
  auto syllable_set = dictwriter::build_key_set(syllable_keys);
  if (!syllable_set) return std::unexpected(write_error(syllable_set.error()));
  set.syllables_fst = std::move(*syllable_set);

  set.associations = build_associations(data.corpus, frequencies, set.records);
  dictwriter::AssociationWriter associations;
  for (const AssociationKey& key : set.associations.keys) {
    if (auto r = associations.add(key.key, key.entries); !r) {
      return std::unexpected(write_error(r.error()));
    }
  }
  auto association_bin = associations.finish();
  if (!association_bin) return std::unexpected(write_error(association_bin.error()));
  set.association_bin = std::move(*association_bin);
  return set;
}

std::expected<DictionarySet, BuildError> build_dictionary_set(const std::filesystem::path& data_dir,
                                                              const BuildOptions& options) {
  auto data = load_sources(data_dir, options.corpus_part);
  if (!data) return std::unexpected(BuildError{BuildError::Kind::Source, data.error().describe()});
  return build_dictionary_set(*data, data_dir, options);
}

std::expected<void, BuildError> write_dictionary_set(const DictionarySet& set,
                                                     const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    return std::unexpected(
        BuildError{BuildError::Kind::Write, dir.string() + ": cannot create: " + ec.message()});
  }
  const std::pair<std::string_view, const std::vector<std::uint8_t>*> files[] = {
      {kDictionaryFst, &set.dictionary_fst},
      {kDictionaryBin, &set.dictionary_bin},
      {kAssociationBin, &set.association_bin},
      {kSyllablesFst, &set.syllables_fst},
  };
  for (const auto& [name, bytes] : files) {
    if (auto r = dictwriter::write_file_replacing(dir / name, *bytes); !r) {
      return std::unexpected(write_error(r.error()));
    }
  }
  return {};
}

void print_summary(const DictionarySet& set, std::ostream& out) {
  constexpr SourceCode kSources[] = {SourceCode::kautian, SourceCode::ihoana, SourceCode::sitbut,
                                     SourceCode::dev};
  out << "records: " << set.records.size() << " (from " << set.source_entries
      << " dictionary entries and the dev supplement)\n";
  for (SourceCode source : kSources) {
    std::size_t with = 0, only = 0;
    for (const BuildRecord& r : set.records) {
      const auto bit = static_cast<std::uint16_t>(source);
      with += (r.source_mask & bit) != 0;
      only += r.source_mask == bit;
    }
    out << "  " << to_string(source) << ": " << with << " (" << only << " in no other source)\n";
  }
  out << "  kautian subcollections:";
  for (std::size_t bit = 0; bit < subcollection::kCount; ++bit) {
    std::size_t n = 0;
    for (const BuildRecord& r : set.records) n += (r.subcollection_mask >> bit) & 1u;
    out << (bit == 0 ? " " : ", ") << subcollection::name(bit) << " " << n;
  }
  out << "\nkeys: " << set.key_count << " (";
  for (std::size_t i = 0; i < kKeyNamespaces.size(); ++i) {
    out << (i == 0 ? "" : ", ") << kKeyNamespaces[i] << " " << set.keys_per_namespace[i];
  }
  out << ")\nsyllables: " << set.syllable_count << " (";
  for (std::size_t i = 0; i < kSyllableNamespaces.size(); ++i) {
    out << (i == 0 ? "" : ", ") << kSyllableNamespaces[i] << " " << set.syllables_per_namespace[i];
  }
  std::size_t entries = 0;
  for (const AssociationKey& k : set.associations.keys) entries += k.entries.size();
  out << ")\nassociations: " << set.associations.keys.size() << " keys, " << entries << " entries ("
      << set.associations.pairs_used << " corpus pairs kept; "
      << set.associations.pairs_without_record << " left out, a word of the pair is no record)\n";
  out << "files: " << kDictionaryFst << " " << set.dictionary_fst.size() << " bytes, "
      << kDictionaryBin << " " << set.dictionary_bin.size() << " bytes, " << kAssociationBin << " "
      << set.association_bin.size() << " bytes, " << kSyllablesFst << " "
      << set.syllables_fst.size() << " bytes\n";
}

void print_dump(const DictionarySet& set, std::ostream& out) {
  faces::SyllableSet syllables;
  syllables.add_every_valid_syllable();
  for (std::size_t i = 0; i < set.records.size(); ++i) {
    const BuildRecord& r = set.records[i];
    out << "record " << (i + 1) << "\t" << (r.hanji.empty() ? "-" : r.hanji) << "\t" << r.roman
        << "\tsources=" << mask_names(r.source_mask, false)
        << " subcollections=" << mask_names(r.subcollection_mask, true)
        << " type=" << to_string(r.type) << " order_key=" << r.order_key
        << " frequency=" << r.frequency << " syllables=" << unsigned{r.syllable_count} << "\n";
    for (const std::string& key : key_texts(r)) {
      out << "  key " << key << "\n";
    }
    syllables.add_reading(r.roman);
  }
  for (const std::string& key : syllables.keys()) out << "syllable " << key << "\n";
  for (const AssociationKey& k : set.associations.keys) {
    std::string key = k.key;
    std::ranges::replace(key, '\x01', '\t');
    out << "association " << key << "\n";
    for (const auto& e : k.entries) {
      out << "  next " << e.word << "\t" << e.reading << "\tscore=" << e.score
          << " sources=" << mask_names(e.source_mask, false) << "\n";
    }
  }
}

}  // namespace hoana::dictbuild
