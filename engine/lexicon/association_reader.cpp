/*
 * Finds a key by bisection and decodes the entries stored under it. A table of 32-bit block
 * offsets follows the header; a block holds a length byte, the key, a 32-bit entries offset and a
 * 16-bit entry count. Both ways of making a reader go through parse before loading the top probes,
 * which need the key count. Damaged positions met during a lookup shorten or empty the answer
 * instead of raising an error.
 */
#include "engine/lexicon/association_reader.h"

#include <algorithm>
#include <optional>

#include "engine/lexicon/bytes.h"
#include "engine/text/utf8.h"

namespace hoana::lexicon::association_reader {
namespace {

constexpr std::uint64_t kHeaderSize = 20;
// Source mask (2 bytes), score (4), then one length byte each for word and reading.
constexpr std::uint64_t kEntryHeadSize = 8;

std::optional<std::string> version_complaint(std::uint32_t version) {
  if (version == 1) {
    return "unsupported version 1 (expected 2; v1\u2192v2 added the word-key namespace \u2014 "
           "rebuild with the dictionary build tool, then redeploy artifacts in lockstep)";
  }
  if (version != kAssociationVersion) {
    return "unsupported version " + std::to_string(version) + " (expected 2)";
  }
  return std::nullopt;
}

}  // namespace

// The separator keeps pairs apart that would join to the same text: "ab" with "c" and "a" with
// "bc" differ, provided the texts hold no 0x01 themselves.
std::string word_key(std::string_view word, std::string_view reading) {
  std::string key;
  key.reserve(word.size() + 1 + reading.size());
  key.append(word);
  key.push_back('\x01');
  key.append(reading);
  return key;
}

std::expected<AssociationReader, error::LexiconError> AssociationReader::open(
    const std::filesystem::path& path) {
  auto file = mapped_file::MappedFile::open(path);
  if (!file) return std::unexpected(file.error());
  // Taken before the file is moved into parse; the probes are later read only from a file with
  // this identity.
  const auto identity = file->map.identity();
  auto reader = parse(std::move(*file));
  if (!reader) return reader;
  // The build writes the file's length in the first reserved word: installed, a file cut short
  // would answer nothing from the part it lost. Zero is what files written before carried.
  const std::uint64_t len = reader->file_.bytes.size();
  const std::uint32_t written = bytes::load_u32(reader->file_.bytes.data() + 12);
  if (written != 0 && written != len) {
    return std::unexpected(error::LexiconError::invalid_format(
        "association.bin: file length " + std::to_string(len) + " does not match its header (" +
        std::to_string(written) + ")"));
  }
  reader->probes_ = association_probes::TopProbes::read_file(path, identity, len, kHeaderSize,
                                                             reader->key_count_);
  return reader;
}

std::expected<AssociationReader, error::LexiconError> AssociationReader::from_bytes(
    std::span<const std::uint8_t> bytes) {
  // The length in the header is not compared here, only in open.
  auto reader = parse(mapped_file::MappedFile::borrow(bytes));
  if (reader) {
    reader->probes_ =
        association_probes::TopProbes::read_bytes(bytes, kHeaderSize, reader->key_count_);
  }
  return reader;
}

std::expected<AssociationReader, error::LexiconError> AssociationReader::parse(
    mapped_file::MappedFile file) {
  auto header = mapped_file::check_record_file_header(file.bytes, "association.bin", "QXWA",
                                                      kHeaderSize, version_complaint);
  if (!header) return std::unexpected(header.error());
  AssociationReader reader(std::move(file));
  reader.key_count_ = header->count;
  return reader;
}

std::vector<AssociationEntry> AssociationReader::lookup(std::string_view key, std::size_t limit,
                                                        AssociationFilter filter) const {
  std::vector<AssociationEntry> out;
  if (key.empty() || key_count_ == 0) return out;
  const std::uint8_t* p = file_.bytes.data();
  const std::uint64_t len = file_.bytes.size();

  // Bisection over the key blocks; a block that cannot be read sorts below every key. The
  // first probes compare with the kept key texts, the later ones read the map.
  std::optional<std::uint64_t> found;
  std::int64_t lo = 0;
  std::int64_t hi = static_cast<std::int64_t>(key_count_) - 1;
  // Numbers the probes as TopProbes does. Among 10 keys, finding key 6 visits keys 4, 7, 5 and 6
  // as probes 0, 2, 5 and 12.
  std::size_t probe = 0;
  const auto block_at = [&](std::int64_t mid) {
    return std::uint64_t{bytes::load_u32(p + kHeaderSize + 4 * std::uint64_t(mid))};
  };
  while (lo <= hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    std::optional<std::string_view> stored;
    // A null pointer means the probe is not kept, so the map is read. A kept nullopt does not fall
    // back: it leaves stored empty, just as an unreadable block in the map does.
    if (const std::optional<std::string>* kept = probes_.at(probe)) {
      if (*kept) stored = **kept;
    } else if (const std::uint64_t block = block_at(mid);
               block < len && block + 1 + p[block] <= len) {
      stored = std::string_view(reinterpret_cast<const char*>(p + block + 1), p[block]);
    }
    // Compares byte by byte, so the file's keys must be sorted in that order for the bisection to
    // find them.
    const int cmp = stored ? stored->compare(key) : -1;
    if (cmp < 0) {
      lo = mid + 1;
      probe = 2 * probe + 2;
    } else if (cmp > 0) {
      hi = mid - 1;
      probe = 2 * probe + 1;
    } else {
      // Probes keep only key texts, so the block's position comes from the offset table.
      found = block_at(mid);
      break;
    }
  }
  if (!found) return out;

  const std::uint64_t k = p[*found];
  // The 6 bytes after the key are the entries offset and the entry count.
  const std::uint64_t block_end = *found + 1 + k + 6;
  if (block_end > len) return out;
  const std::uint64_t entries_offset = bytes::load_u32(p + *found + 1 + k);
  const std::uint16_t entry_count = bytes::load_u16(p + *found + 5 + k);
  // Refusing an offset past the end also keeps len - pos below from wrapping; the loop then holds
  // pos at or under len.
  if (entries_offset > len || entry_count == 0 || limit == 0) return out;

  out.reserve(std::min<std::size_t>(entry_count, limit));
  std::uint64_t pos = entries_offset;
  // Filtered entries count as examined but not towards limit: with 5 entries, a limit of 2 and the
  // first two filtered out, the walk goes on to the third.
  for (std::uint32_t examined = 0; examined < entry_count && out.size() < limit; ++examined) {
    if (len - pos < kEntryHeadSize) break;
    const std::uint8_t* e = p + pos;
    const std::uint64_t w = e[6];
    const std::uint64_t r = e[7];
    // An entry running past the end stops the walk, since the next one's position depends on its
    // lengths; entries already gathered are kept.
    if (pos + kEntryHeadSize + w + r > len) break;
    // Advances before the checks below, so that a skipped entry still leads to the next one.
    pos += kEntryHeadSize + w + r;
    const std::uint16_t mask = bytes::load_u16(e);
    if (!filter.passes(mask)) continue;
    const std::string_view word(reinterpret_cast<const char*>(e + kEntryHeadSize), w);
    const std::string_view reading(reinterpret_cast<const char*>(e + kEntryHeadSize + w), r);
    // Text that is not valid UTF-8 is passed over without using up the limit.
    if (!text::utf8::is_valid(word) || !text::utf8::is_valid(reading)) continue;
    out.push_back({std::string(word), std::string(reading), bytes::load_u32(e + 2), mask});
  }
  return out;
}

}  // namespace hoana::lexicon::association_reader
