/*
 * Encodes records into one growing buffer and later puts a header and an offset table in front of
 * them. Each add notes where its record starts, and the number of starts so far is the record's
 * id. Finishing turns those starts into file offsets and changes no state, so it can be repeated.
 */
#include "tools/dictwriter/dictionary_writer.h"

#include <limits>

#include "tools/dictwriter/file_output.h"
#include "tools/dictwriter/le_bytes.h"

namespace hoana::dictwriter {

std::expected<std::uint32_t, WriteError> DictionaryWriter::add(
    const lexicon::dictionary_reader::DictionaryRecord& record) {
  // A record without Han text is stored with length 0, just like an empty one.
  const std::string hanji = record.hanji.value_or("");
  // The checks come before any append, so a refused record uses up no id.
  if (hanji.size() > 255 || record.roman.size() > 255) {
    return std::unexpected(
        WriteError(WriteError::Kind::Field,
                   "record text longer than 255 bytes: `" + escape_bytes(record.roman) + "`"));
  }
  if (starts_.size() >= std::numeric_limits<std::uint32_t>::max()) {
    return std::unexpected(WriteError(WriteError::Kind::TooLarge, "too many records"));
  }
  starts_.push_back(records_.size());
  // Each record has 13 fixed bytes, then the Han text and the roman text, whose lengths are among
  // the fixed fields.
  append_le(records_, record.source_mask, 2);
  append_le(records_, record.frequency, 4);
  records_.push_back(static_cast<std::uint8_t>(hanji.size()));
  records_.push_back(static_cast<std::uint8_t>(record.roman.size()));
  records_.push_back(record.syllable_count);
  append_le(records_, record.subcollection_mask, 2);
  append_le(records_, record.order_key, 2);
  records_.insert(records_.end(), hanji.begin(), hanji.end());
  records_.insert(records_.end(), record.roman.begin(), record.roman.end());
  return static_cast<std::uint32_t>(starts_.size());
}

std::expected<std::vector<std::uint8_t>, WriteError> DictionaryWriter::finish() const {
  // The header takes 16 bytes and each record 4 in the table. With two records the base is 24, so
  // if the first takes 21 bytes, the table holds 24 and 45.
  const std::uint64_t base = 16 + 4 * std::uint64_t{starts_.size()};
  if (base + records_.size() > std::numeric_limits<std::uint32_t>::max()) {
    return std::unexpected(
        WriteError(WriteError::Kind::TooLarge, "dictionary.bin would exceed 4 GiB"));
  }
  std::vector<std::uint8_t> out;
  out.reserve(base + records_.size());
  out.insert(out.end(), {'Q', 'X', 'D', 'B'});
  append_le(out, lexicon::dictionary_reader::kDictionaryVersion, 4);
  append_le(out, starts_.size(), 4);
  append_le(out, build_timestamp_, 4);
  for (const std::uint64_t start : starts_) append_le(out, base + start, 4);
  out.insert(out.end(), records_.begin(), records_.end());
  return out;
}

std::expected<void, WriteError> DictionaryWriter::write(const std::filesystem::path& path) const {
  auto bytes = finish();
  if (!bytes) return std::unexpected(bytes.error());
  return write_file_replacing(path, *bytes);
}

}  // namespace hoana::dictwriter
