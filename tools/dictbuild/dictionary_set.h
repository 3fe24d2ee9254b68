// The whole build: the sources under a data directory in, the four dictionary files out
// ("dictionary.fst", "dictionary.bin", "association.bin", "syllables.fst"), the same bytes for
// the same input.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "engine/phonetics/key_family.h"
#include "tools/dictbuild/associations.h"
#include "tools/dictbuild/records.h"
#include "tools/dictbuild/source_set.h"

namespace hoana::dictbuild {

struct BuildError {
  enum class Kind : std::uint8_t {
    Source,       // a source file is missing or malformed
    Record,       // a record the file format cannot hold
    Write,        // an output file could not be written
    Environment,  // SOURCE_DATE_EPOCH is not a time the header can hold
  };
  Kind kind = Kind::Source;
  std::string message;  // names the file, and the line when there is one

  const std::string& describe() const { return message; }
};

struct BuildOptions {
  std::uint32_t build_timestamp = 0;  // seconds since 1970, stored in the header of dictionary.bin
  unsigned threads = 0;               // for deriving the keys; 0 picks by the machine and the input
};

// The key namespaces of "dictionary.fst", in the order the summary lists them.
inline constexpr std::array<std::string_view, 7> kKeyNamespaces = {
    phonetics::key_family::namespace_prefix(phonetics::key_family::KeyFamily::Tl),
    phonetics::key_family::namespace_prefix(phonetics::key_family::KeyFamily::Poj),
    phonetics::key_family::namespace_prefix(phonetics::key_family::KeyFamily::Tps),
    phonetics::key_family::abbrev_prefix(phonetics::key_family::KeyFamily::Tl),
    phonetics::key_family::abbrev_prefix(phonetics::key_family::KeyFamily::Poj),
    phonetics::key_family::abbrev_prefix(phonetics::key_family::KeyFamily::Tps),
    phonetics::key_family::kHanziPrefix};
// The namespaces of "syllables.fst".
inline constexpr std::array<std::string_view, 3> kSyllableNamespaces = {
    phonetics::key_family::namespace_prefix(phonetics::key_family::KeyFamily::Tl),
    phonetics::key_family::namespace_prefix(phonetics::key_family::KeyFamily::Poj),
    phonetics::key_family::namespace_prefix(phonetics::key_family::KeyFamily::Tps)};

struct DictionarySet {
  std::vector<BuildRecord> records;  // record id i + 1 is records[i]
  Associations associations;
  std::size_t source_entries = 0;  // dictionary entries before merging

  std::vector<std::uint8_t> dictionary_fst;
  std::vector<std::uint8_t> dictionary_bin;
  std::vector<std::uint8_t> association_bin;
  std::vector<std::uint8_t> syllables_fst;

  std::uint64_t key_count = 0;
  std::array<std::uint64_t, kKeyNamespaces.size()> keys_per_namespace{};
  std::uint64_t syllable_count = 0;
  std::array<std::uint64_t, kSyllableNamespaces.size()> syllables_per_namespace{};
};

inline constexpr std::string_view kDictionaryFst = "dictionary.fst";
inline constexpr std::string_view kDictionaryBin = "dictionary.bin";
inline constexpr std::string_view kAssociationBin = "association.bin";
inline constexpr std::string_view kSyllablesFst = "syllables.fst";

// Builds from sources already loaded from data_dir (which only names files in messages).
std::expected<DictionarySet, BuildError> build_dictionary_set(const SourceData& data,
                                                              const std::filesystem::path& data_dir,
                                                              const BuildOptions& options);
// Loads the sources of data_dir and builds.
std::expected<DictionarySet, BuildError> build_dictionary_set(const std::filesystem::path& data_dir,
                                                              const BuildOptions& options);

// Writes the four files into dir (created when missing), each through a temporary file and a
// rename, so that a reader that has the old file mapped keeps it intact.
std::expected<void, BuildError> write_dictionary_set(const DictionarySet& set,
                                                     const std::filesystem::path& dir);

// Records per source and subcollection, keys per namespace, syllables, associations, sizes.
void print_summary(const DictionarySet& set, std::ostream& out);
// Every record with its keys, then the syllables, then the associations; one item a line.
void print_dump(const DictionarySet& set, std::ostream& out);

}  // namespace hoana::dictbuild
