/*
 * Parses a line-based text into a small dictionary set and writes its files. Record lines go to
 * the dictionary writer, whose returned id is joined to each key text of the line; association
 * lines go to their own writer; keys and syllables are gathered in lists. Nothing is written until
 * every line has parsed, and the first error ends the run.
 */
#include "tools/dictwriter/fixture_set.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "engine/lexicon/association_reader.h"
#include "engine/lexicon/dictionary_reader.h"
#include "tools/dictwriter/association_writer.h"
#include "tools/dictwriter/dictionary_writer.h"
#include "tools/dictwriter/key_set_writer.h"

namespace hoana::dictwriter {
namespace {

using lexicon::association_reader::AssociationEntry;
using lexicon::dictionary_reader::DictionaryRecord;

std::string trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return std::string(s.substr(first, last - first + 1));
}

// Empty pieces are kept so that fields hold their positions: "A | x | | y" gives four parts, the
// third empty. There is at least one part even for empty text, so fields[0] can be read without a
// check.
std::vector<std::string> split(std::string_view s, char separator) {
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = s.find(separator, start);
    // For the last part end is npos, and substr cuts the oversized length at the end of the text.
    parts.push_back(trim(s.substr(start, end - start)));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Base 0 lets the prefix choose: "0x10" is 16, "010" is octal 8. Text without a leading number
// throws, which the caller catches.
std::uint32_t number(const std::string& text) {
  return static_cast<std::uint32_t>(std::stoul(text, nullptr, 0));
}

// Key texts may repeat within the text, such as a syllable listed on two S lines; each reaches the
// key set once, in byte order.
std::vector<std::string> sorted_unique(std::vector<std::string> keys) {
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

std::expected<void, std::string> write_key_set(const std::vector<std::string>& keys,
                                               const std::filesystem::path& path) {
  KeySetWriter writer;
  for (const std::string& key : sorted_unique(keys)) {
    if (auto ok = writer.insert(key); !ok) return std::unexpected(ok.error().describe());
  }
  if (auto ok = writer.write(path); !ok) return std::unexpected(ok.error().describe());
  return {};
}

}  // namespace

std::expected<void, std::string> write_fixture_set(const std::filesystem::path& text,
                                                   const std::filesystem::path& dir) {
  std::ifstream in(text);
  if (!in) return std::unexpected("cannot read " + text.string());
  // A fixed build timestamp keeps dictionary.bin the same from run to run for the same text.
  DictionaryWriter dictionary(1700000000);
  AssociationWriter associations;
  std::vector<std::string> keys;
  std::vector<std::string> syllables;
  // Kept apart from the list because an S line with no keys still asks for the syllable file.
  bool has_syllables = false;
  int line_number = 0;
  for (std::string line; std::getline(in, line);) {
    ++line_number;
    const auto refuse = [&](const std::string& why) {
      return std::unexpected(text.string() + ":" + std::to_string(line_number) + ": " + why);
    };
    // Only a "#" in the first column marks a comment; with blanks before it the line is parsed and
    // refused.
    if (trim(line).empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = split(line, '|');
    try {
      if (fields[0] == "R" && fields.size() == 9) {
        DictionaryRecord r;
        r.roman = fields[1];
        // With "-" the optional stays unset.
        if (fields[2] != "-") r.hanji = fields[2];
        r.source_mask = static_cast<std::uint16_t>(number(fields[3]));
        r.subcollection_mask = static_cast<std::uint16_t>(number(fields[4]));
        r.order_key = static_cast<std::uint16_t>(number(fields[5]));
        r.frequency = number(fields[6]);
        r.syllable_count = static_cast<std::uint8_t>(number(fields[7]));
        auto id = dictionary.add(r);
        if (!id) return refuse(id.error().describe());
        // The keys need the id, so the record must be added first.
        for (const std::string& face : words(fields[8])) {
          keys.push_back(dictionary_key(face, *id));
        }
      } else if (fields[0] == "A" && fields.size() == 4) {
        std::vector<AssociationEntry> entries;
        for (const std::string& item : split(fields[3], ';')) {
          const std::vector<std::string> parts = split(item, '/');
          // A trailing ";" leaves an empty last item, which has one part and is refused here. An
          // association line therefore needs at least one entry.
          if (parts.size() != 4) return refuse("an entry is word/reading/score/sources");
          entries.push_back(
              {parts[0], parts[1], number(parts[2]), static_cast<std::uint16_t>(number(parts[3]))});
        }
        // An empty reading makes the bare word the key; otherwise word and reading are combined.
        const std::string key = fields[2].empty()
                                    ? fields[1]
                                    : lexicon::association_reader::word_key(fields[1], fields[2]);
        if (auto ok = associations.add(key, entries); !ok) return refuse(ok.error().describe());
      } else if (fields[0] == "S" && fields.size() == 2) {
        has_syllables = true;
        for (const std::string& key : words(fields[1])) syllables.push_back(key);
      } else {
        return refuse("not a record (R, 9 fields), association (A, 4) or syllable (S, 2) line");
      }
    } catch (const std::exception&) {
      return refuse("a number does not parse");
    }
  }
  // A parse error has returned by now and left dir untouched. The files go out one after another,
  // so a failure here leaves those already written in place.
  if (auto ok = dictionary.write(dir / "dictionary.bin"); !ok) {
    return std::unexpected(ok.error().describe());
  }
  if (auto ok = associations.write(dir / "association.bin"); !ok) {
    return std::unexpected(ok.error().describe());
  }
  if (auto ok = write_key_set(keys, dir / "dictionary.fst"); !ok) return ok;
  if (has_syllables) return write_key_set(syllables, dir / "syllables.fst");
  return {};
}

}  // namespace hoana::dictwriter
