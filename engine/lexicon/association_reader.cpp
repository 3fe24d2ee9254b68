#include "engine/lexicon/association_reader.h"

#include <algorithm>
#include <optional>

#include "engine/lexicon/bytes.h"
#include "engine/text/utf8.h"

namespace hoana::lexicon::association_reader {
namespace {

constexpr std::uint64_t kHeaderSize = 20;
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
  return parse(std::move(*file));
}

std::expected<AssociationReader, error::LexiconError> AssociationReader::from_bytes(
    std::span<const std::uint8_t> bytes) {
  return parse(mapped_file::MappedFile::borrow(bytes));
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

  // Bisection over the key blocks; a block that cannot be read sorts below every key.
  std::optional<std::uint64_t> found;
  std::int64_t lo = 0;
  std::int64_t hi = static_cast<std::int64_t>(key_count_) - 1;
  while (lo <= hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    const std::uint64_t block = bytes::load_u32(p + kHeaderSize + 4 * std::uint64_t(mid));
    if (block >= len || block + 1 + p[block] > len) {
      lo = mid + 1;
      continue;
    }
    const std::string_view stored(reinterpret_cast<const char*>(p + block + 1), p[block]);
    const int cmp = stored.compare(key);
    if (cmp < 0) {
      lo = mid + 1;
    } else if (cmp > 0) {
      hi = mid - 1;
    } else {
      found = block;
      break;
    }
  }
  if (!found) return out;

  const std::uint64_t k = p[*found];
  const std::uint64_t block_end = *found + 1 + k + 6;
  if (block_end > len) return out;
  const std::uint64_t entries_offset = bytes::load_u32(p + *found + 1 + k);
  const std::uint16_t entry_count = bytes::load_u16(p + *found + 5 + k);
  if (entries_offset > len || entry_count == 0 || limit == 0) return out;

  out.reserve(std::min<std::size_t>(entry_count, limit));
  std::uint64_t pos = entries_offset;
  for (std::uint32_t examined = 0; examined < entry_count && out.size() < limit; ++examined) {
    if (len - pos < kEntryHeadSize) break;
    const std::uint8_t* e = p + pos;
    const std::uint64_t w = e[6];
    const std::uint64_t r = e[7];
    if (pos + kEntryHeadSize + w + r > len) break;
    pos += kEntryHeadSize + w + r;
    const std::uint16_t mask = bytes::load_u16(e);
    if (!filter.passes(mask)) continue;
    const std::string_view word(reinterpret_cast<const char*>(e + kEntryHeadSize), w);
    const std::string_view reading(reinterpret_cast<const char*>(e + kEntryHeadSize + w), r);
    if (!text::utf8::is_valid(word) || !text::utf8::is_valid(reading)) continue;
    out.push_back({std::string(word), std::string(reading), bytes::load_u32(e + 2), mask});
  }
  return out;
}

}  // namespace hoana::lexicon::association_reader
