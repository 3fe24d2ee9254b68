/*
 * Decides whether bytes can be read as a key set, verifies the checksum, and walks the automaton
 * to answer membership. open() and from_bytes() both go through parse(), which looks only at size,
 * version and root, so damaged nodes surface later as dead ends in NodeArea. The checksum is a
 * separate pass that open() runs unless told to leave it to the caller; from_bytes() does not run
 * it.
 */
#include "engine/lexicon/key_set.h"

#include <algorithm>
#include <cstdio>

#include "engine/lexicon/crc32c.h"

namespace hoana::lexicon::key_set {

std::optional<std::string> successor(std::string_view text) {
  while (!text.empty() && static_cast<std::uint8_t>(text.back()) == 0xFF) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::string out(text);
  // Cannot wrap, as the loop left a last byte below 0xFF: "a:" gives "a;", and "a" followed by
  // 0xFF gives "b".
  out.back() = static_cast<char>(static_cast<std::uint8_t>(out.back()) + 1);
  return out;
}

namespace {

// What a checksum check reads of the file before it gives the pages back.
constexpr std::size_t kCheckedAtOnce = std::size_t{1} << 20;

}  // namespace

std::expected<KeySet, error::LexiconError> KeySet::open(const std::filesystem::path& path,
                                                        Checksum checksum) {
  auto file = mapped_file::MappedFile::open(path);
  if (!file) return std::unexpected(file.error());
  auto set = parse(std::move(*file));
  if (!set || checksum == Checksum::LeftToCaller) return set;
  ChecksumCheck check;
  while (check.next(*set)) {
  }
  if (auto failure = check.failure(*set)) return std::unexpected(std::move(*failure));
  return set;
}

// A body of 2.5 MiB takes three calls that return true, the last for half a piece, and a fourth
// that returns false. parse() has refused files below the minimum size, so taking off the
// checksum's four bytes cannot underflow.
bool ChecksumCheck::next(const KeySet& set) {
  if (!set.checksum_) return false;
  const std::span<const std::uint8_t> body =
      set.file_.bytes.first(set.file_.bytes.size() - kChecksumSize);
  if (checked_ >= body.size()) return false;
  const std::span<const std::uint8_t> piece =
      body.subspan(checked_, std::min(kCheckedAtOnce, body.size() - checked_));
  // The running value is fed back in, so the pieces must be taken in file order. checked_ moves on
  // last because the drop below still needs the piece's start.
  computed_ = crc32c::of(piece, computed_);
  set.file_.map.drop_resident(checked_, piece.size());
  checked_ += piece.size();
  return true;
}

std::optional<error::LexiconError> ChecksumCheck::failure(const KeySet& set) const {
  // A file cut short or overwritten still parses (its footer is then just other bytes), and
  // every search of it finds nothing: the checksum tells such a file from the one written.
  if (!set.checksum_ || computed_ == *set.checksum_) return std::nullopt;
  char text[64];
  std::snprintf(text, sizeof text, "checksum mismatch (stored %08x, computed %08x)", *set.checksum_,
                computed_);
  return error::LexiconError::invalid_format("fst load `" + set.file_.shown + "`: " + text);
}

std::expected<KeySet, error::LexiconError> KeySet::from_bytes(std::span<const std::uint8_t> bytes) {
  return parse(mapped_file::MappedFile::borrow(bytes));
}

std::expected<KeySet, error::LexiconError> KeySet::parse(mapped_file::MappedFile file) {
  const auto refuse = [&](const std::string& reason) {
    return std::unexpected(
        error::LexiconError::invalid_format("fst load `" + file.shown + "`: " + reason));
  };
  const std::span<const std::uint8_t> data = file.bytes;
  const std::uint64_t len = data.size();
  const std::string too_small = "file too small (" + std::to_string(len) + " bytes)";
  if (len < kMinFileSize) return refuse(too_small);
  const std::uint8_t* p = data.data();
  const std::uint64_t version = bytes::load_u64(p);
  if (version < 1 || version > 3) {
    return refuse("unsupported version " + std::to_string(version) + " (expected 3)");
  }
  // The footer ends at end, with the key count at end - 16 and the root at end - 8; version 3 adds
  // its checksum after that. In a 36-byte version-3 file end is 32 and the node area is empty.
  const std::uint64_t end = version == 3 ? len - kChecksumSize : len;
  const Address root = bytes::load_u64(p + end - 8);
  // Only a version-3 file of exactly the minimum size may have the empty final node as root.
  if (root == kEmptyFinal && !(version == 3 && len == kMinFileSize)) return refuse(too_small);

  // refuse reads file.shown, so it must not be called after this move. data stays usable, since
  // moving the holder leaves the bytes in place.
  KeySet set(std::move(file));
  set.version_ = version;
  set.type_ = bytes::load_u64(p + 8);
  set.key_count_ = bytes::load_u64(p + end - 16);
  set.root_ = root;
  if (version == 3) set.checksum_ = bytes::load_u32(p + end);
  set.area_ = NodeArea(data, version, end - kFooterSize);
  return set;
}

bool KeySet::contains(std::string_view key) const {
  Node node = root();
  for (const char c : key) {
    const auto i = area_.find(node, static_cast<std::uint8_t>(c));
    if (!i) return false;
    node = area_.node(area_.transition(node, *i).target);
  }
  return node.is_final;
}

// With keys "x:a" and "x:abc", prefix "x:" and text "abcd" set bits 1 and 3, giving 10. Bit 0
// stays clear even when the prefix itself is a key.
std::uint64_t KeySet::key_lengths_after(std::string_view prefix, std::string_view text) const {
  Node node = root();
  const auto step = [&](char c) {
    const auto i = area_.find(node, static_cast<std::uint8_t>(c));
    if (!i) return false;
    node = area_.node(area_.transition(node, *i).target);
    return true;
  };
  for (const char c : prefix) {
    if (!step(c)) return 0;
  }
  std::uint64_t lengths = 0;
  // Bit 63 is the highest the result has; a longer shift would be undefined.
  const std::size_t most = std::min<std::size_t>(text.size(), 63);
  for (std::size_t n = 1; n <= most; ++n) {
    if (!step(text[n - 1])) break;
    if (node.is_final) lengths |= std::uint64_t{1} << n;
  }
  return lengths;
}

}  // namespace hoana::lexicon::key_set
