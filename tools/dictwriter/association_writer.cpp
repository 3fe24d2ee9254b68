/*
 * Collects keys and their entries in two byte buffers and assembles the finished file from them.
 * Adding validates the input, appends the encoded bytes and remembers where they start. Finishing
 * sorts the keys, refuses duplicates and lays out a header, a table of block offsets, the key
 * blocks and the entry bytes. Offsets in the file count from its start, while those kept in memory
 * count from the start of a buffer.
 */
#include "tools/dictwriter/association_writer.h"

#include <algorithm>
#include <limits>

#include "tools/dictwriter/file_output.h"
#include "tools/dictwriter/le_bytes.h"

namespace hoana::dictwriter {
namespace {

WriteError field_error(std::string what, std::string_view key) {
  return WriteError(WriteError::Kind::Field, what + " (key `" + escape_bytes(key) + "`)");
}

}  // namespace

std::expected<void, WriteError> AssociationWriter::add(
    std::string_view key, std::span<const lexicon::association_reader::AssociationEntry> entries) {
  if (key.empty() || key.size() > 255)
    return std::unexpected(field_error("key of 1 to 255 bytes", key));
  if (entries.size() > std::numeric_limits<std::uint16_t>::max()) {
    return std::unexpected(field_error("more than 65535 entries", key));
  }
  // All entries are checked before anything is appended, so a refused call leaves the writer as it
  // was.
  for (const auto& e : entries) {
    if (e.word.size() > 255 || e.reading.size() > 255) {
      return std::unexpected(field_error("entry text longer than 255 bytes", key));
    }
  }
  // The offsets are the buffer sizes before the inserts below, so this must come first. The checks
  // above make the narrowing casts lossless.
  keys_.push_back({key_bytes_.size(), static_cast<std::uint8_t>(key.size()), entry_bytes_.size(),
                   static_cast<std::uint16_t>(entries.size())});
  key_bytes_.insert(key_bytes_.end(), key.begin(), key.end());
  // An entry takes 8 fixed bytes, then the word and the reading without terminators.
  for (const auto& e : entries) {
    append_le(entry_bytes_, e.source_mask, 2);
    append_le(entry_bytes_, e.score, 4);
    entry_bytes_.push_back(static_cast<std::uint8_t>(e.word.size()));
    entry_bytes_.push_back(static_cast<std::uint8_t>(e.reading.size()));
    entry_bytes_.insert(entry_bytes_.end(), e.word.begin(), e.word.end());
    entry_bytes_.insert(entry_bytes_.end(), e.reading.begin(), e.reading.end());
  }
  return {};
}

std::expected<std::vector<std::uint8_t>, WriteError> AssociationWriter::finish() const {
  // Sorting pointers leaves the stored keys in the order they were added, so finish can be called
  // again.
  std::vector<const Key*> order;
  order.reserve(keys_.size());
  for (const Key& k : keys_) order.push_back(&k);
  std::sort(order.begin(), order.end(),
            [&](const Key* a, const Key* b) { return key_of(*a) < key_of(*b); });
  // After the sort equal keys are neighbours, so comparing each with the one before finds every
  // duplicate.
  for (std::size_t i = 1; i < order.size(); ++i) {
    if (key_of(*order[i - 1]) == key_of(*order[i])) {
      return std::unexpected(
          WriteError(WriteError::Kind::KeyOrder,
                     "association key `" + escape_bytes(key_of(*order[i])) + "` given twice"));
    }
  }

  // The header is five 4-byte fields. With two keys of 3 and 5 bytes the blocks start at 20 + 8 =
  // 28, take 10 and 12 bytes, and the entries start at 50.
  const std::uint64_t table = 20;
  const std::uint64_t blocks = table + 4 * std::uint64_t{keys_.size()};
  std::uint64_t entries = blocks;
  for (const Key& k : keys_) entries += 1 + k.key_len + 4 + 2;
  // The total is summed in 64 bits so it cannot wrap before the test; once it fits, so does each
  // offset written below.
  if (entries + entry_bytes_.size() > std::numeric_limits<std::uint32_t>::max()) {
    return std::unexpected(
        WriteError(WriteError::Kind::TooLarge, "association.bin would exceed 4 GiB"));
  }

  std::vector<std::uint8_t> out;
  out.reserve(entries + entry_bytes_.size());
  out.insert(out.end(), {'Q', 'X', 'W', 'A'});
  append_le(out, lexicon::association_reader::kAssociationVersion, 4);
  append_le(out, keys_.size(), 4);
  append_le(out, entries + entry_bytes_.size(), 4);  // the file's length, checked at open
  append_le(out, 0, 4);                              // reserved
  std::uint64_t block = blocks;
  for (const Key* k : order) {
    append_le(out, block, 4);
    // This size must match both the sum above and the block written below, or the table points
    // into the wrong place.
    block += 1 + k->key_len + 4 + 2;
  }
  for (const Key* k : order) {
    out.push_back(k->key_len);
    const std::string_view key = key_of(*k);
    out.insert(out.end(), key.begin(), key.end());
    // Entry bytes keep the order of the add calls; only the key blocks are sorted, and this offset
    // links the two.
    append_le(out, entries + k->entries_offset, 4);
    append_le(out, k->entry_count, 2);
  }
  out.insert(out.end(), entry_bytes_.begin(), entry_bytes_.end());
  return out;
}

std::expected<void, WriteError> AssociationWriter::write(const std::filesystem::path& path) const {
  auto bytes = finish();
  if (!bytes) return std::unexpected(bytes.error());
  return write_file_replacing(path, *bytes);
}

}  // namespace hoana::dictwriter
