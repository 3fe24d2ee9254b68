#include "tools/dictwriter/key_set_writer.h"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/lexicon/key_set.h"
#include "engine/lexicon/crc32c.h"
#include "tools/dictwriter/file_output.h"
#include "tools/dictwriter/le_bytes.h"

namespace hoana::dictwriter {
namespace {

namespace ks = lexicon::key_set;
using ks::Address;

constexpr Address kNoAddress = std::numeric_limits<Address>::max();
// A root of at least one byte from here on, and the footer, make the smallest file accepted.
constexpr std::size_t kPaddedRootLow = ks::kMinFileSize - ks::kFooterSize - 1;

struct PendingTransition {
  std::uint8_t input;
  Address target;
};

// A node of the key being built: its last transition's target is known only once the node
// below it is frozen.
struct PendingNode {
  bool is_final = false;
  std::vector<PendingTransition> trans;
};

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 29);
}

std::uint64_t transition_word(std::uint8_t input, Address target) { return (target << 8) | input; }

std::uint8_t pack_size(std::uint64_t v) {
  std::uint8_t n = 1;
  while (n < 8 && (v >> (8 * n)) != 0) ++n;
  return n;
}

}  // namespace

class KeySetWriter::Impl {
 public:
  explicit Impl(KeySetVersion version) : version_(static_cast<std::uint64_t>(version)) {
    append_le(out_, version_, 8);
    append_le(out_, 0, 8);  // type: a plain set
    stack_.resize(1);
    slots_.assign(1024, 0);
  }

  std::expected<void, WriteError> insert(std::string_view key, bool starts_group) {
    if (count_ > 0 && key <= std::string_view(prev_)) {
      return std::unexpected(WriteError(
          WriteError::Kind::KeyOrder,
          "key `" + escape_bytes(key) + "` does not come after `" + escape_bytes(prev_) + "`"));
    }
    const std::size_t common = static_cast<std::size_t>(
        std::mismatch(prev_.begin(), prev_.end(), key.begin(), key.end()).first - prev_.begin());
    freeze_to(common);
    if (starts_group) {
      // The nodes of the keys before are forgotten, not their prefix still being built.
      std::fill(slots_.begin(), slots_.end(), 0);
      used_ = 0;
    }
    if (stack_.size() < key.size() + 1) stack_.resize(key.size() + 1);
    for (std::size_t i = common; i < key.size(); ++i) {
      stack_[i].trans.push_back({static_cast<std::uint8_t>(key[i]), kNoAddress});
      stack_[i + 1].is_final = false;
      stack_[i + 1].trans.clear();
    }
    stack_[key.size()].is_final = true;
    active_ = key.size() + 1;
    prev_.assign(key);
    ++count_;
    return {};
  }

  std::uint64_t key_count() const { return count_; }

  std::vector<std::uint8_t> finish() {
    freeze_to(0);
    // Readers refuse files under 36 bytes; without the checksum a tiny set needs padding
    // (inert bytes below the root) to reach that.
    if (version_ < 3 && out_.size() < kPaddedRootLow) {
      out_.resize(kPaddedRootLow, 0);
      last_ = kNoAddress;
    }
    // The root is always a real node, so that every version can hold every set.
    const Address root = write_node(stack_[0]);
    append_le(out_, count_, 8);
    append_le(out_, root, 8);
    if (version_ == 3) append_le(out_, lexicon::crc32c::of(out_), 4);
    return std::move(out_);
  }

 private:
  // Freezes the nodes of the current key deeper than depth, deepest first.
  void freeze_to(std::size_t depth) {
    for (std::size_t i = active_ - 1; i > depth; --i) {
      stack_[i - 1].trans.back().target = compile(stack_[i]);
    }
    active_ = depth + 1;
  }

  // The address of a node equal to this one, written now unless one already was.
  Address compile(const PendingNode& node) {
    if (node.is_final && node.trans.empty()) return ks::kEmptyFinal;
    std::uint64_t h = mix(node.is_final ? 1 : 2, node.trans.size());
    for (const PendingTransition& t : node.trans) h = mix(h, transition_word(t.input, t.target));

    const ks::NodeArea area(out_, version_, out_.size());
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t tag = h >> 32 << 32;
    std::size_t slot = h & mask;
    for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
      // The tag spares decoding a written node for nearly every slot that cannot match.
      const Address a = slots_[slot] & 0xFFFFFFFFu;
      if ((slots_[slot] & ~0xFFFFFFFFull) == tag && equal(area, a, node)) return a;
    }
    const Address a = write_node(node);
    // Addresses past 32 bits go unregistered: the set stays correct, only less shared.
    if (a <= std::numeric_limits<std::uint32_t>::max()) {
      slots_[slot] = tag | a;
      if (++used_ * 10 > slots_.size() * 7) grow();
    }
    return a;
  }

  static bool equal(const ks::NodeArea& area, Address a, const PendingNode& node) {
    const ks::Node n = area.node(a);
    if (n.is_final != node.is_final || n.ntrans != node.trans.size()) return false;
    for (std::uint32_t i = 0; i < n.ntrans; ++i) {
      const ks::Transition t = area.transition(n, i);
      if (t.input != node.trans[i].input || t.target != node.trans[i].target) return false;
    }
    return true;
  }

  std::uint64_t hash_written(const ks::NodeArea& area, Address a) const {
    const ks::Node n = area.node(a);
    std::uint64_t h = mix(n.is_final ? 1 : 2, n.ntrans);
    for (std::uint32_t i = 0; i < n.ntrans; ++i) {
      const ks::Transition t = area.transition(n, i);
      h = mix(h, transition_word(t.input, t.target));
    }
    return h;
  }

  void grow() {
    std::vector<std::uint64_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    const ks::NodeArea area(out_, version_, out_.size());
    const std::size_t mask = slots_.size() - 1;
    for (const std::uint64_t entry : old) {
      if (entry == 0) continue;
      std::size_t slot = hash_written(area, entry & 0xFFFFFFFFu) & mask;
      while (slots_[slot] != 0) slot = (slot + 1) & mask;
      slots_[slot] = entry;
    }
  }

  Address write_node(const PendingNode& node) {
    const Address low = out_.size();
    const auto delta = [&](Address target) { return target == ks::kEmptyFinal ? 0 : low - target; };
    if (node.trans.size() == 1 && !node.is_final) {
      const PendingTransition& t = node.trans[0];
      const std::uint8_t common = ks::common_input_index(t.input);
      if (t.target == last_) {
        // The target is the node just below: no address needed.
        if (common == 0) out_.push_back(t.input);
        out_.push_back(0xC0 | common);
      } else {
        const std::uint64_t d = delta(t.target);
        const std::uint8_t width = pack_size(d);
        append_le(out_, d, width);
        out_.push_back(static_cast<std::uint8_t>(width << 4));
        if (common == 0) out_.push_back(t.input);
        out_.push_back(0x80 | common);
      }
    } else {
      const std::size_t n = node.trans.size();
      std::uint8_t width = 0;
      for (const PendingTransition& t : node.trans)
        width = std::max(width, pack_size(delta(t.target)));
      for (std::size_t i = n; i-- > 0;) append_le(out_, delta(node.trans[i].target), width);
      for (std::size_t i = n; i-- > 0;) out_.push_back(node.trans[i].input);
      if (version_ >= 2 && n > ks::kIndexThreshold) {
        std::array<std::uint8_t, 256> index;
        index.fill(0xFF);
        for (std::size_t i = 0; i < n; ++i)
          index[node.trans[i].input] = static_cast<std::uint8_t>(i);
        out_.insert(out_.end(), index.begin(), index.end());
      }
      out_.push_back(static_cast<std::uint8_t>(width << 4));
      std::uint8_t state = node.is_final ? 0x40 : 0x00;
      if (n >= 1 && n <= 63) {
        state |= static_cast<std::uint8_t>(n);
      } else {
        out_.push_back(n == 256 ? 1 : static_cast<std::uint8_t>(n));  // 1 stands for 256
      }
      out_.push_back(state);
    }
    last_ = out_.size() - 1;
    return last_;
  }

  std::uint64_t version_;
  std::vector<std::uint8_t> out_;
  std::vector<PendingNode> stack_;  // stack_[i]: the node after the first i bytes of prev_
  std::size_t active_ = 1;
  std::string prev_;
  std::uint64_t count_ = 0;
  Address last_ = kNoAddress;
  // Open-addressing register of written nodes: the high half of the node's hash over its
  // 32-bit address; 0 = free.
  std::vector<std::uint64_t> slots_;
  std::size_t used_ = 0;
};

KeySetWriter::KeySetWriter(KeySetVersion version) : impl_(std::make_unique<Impl>(version)) {}
KeySetWriter::~KeySetWriter() = default;
KeySetWriter::KeySetWriter(KeySetWriter&&) noexcept = default;
KeySetWriter& KeySetWriter::operator=(KeySetWriter&&) noexcept = default;

std::expected<void, WriteError> KeySetWriter::insert(std::string_view key, bool starts_group) {
  return impl_->insert(key, starts_group);
}
std::uint64_t KeySetWriter::key_count() const { return impl_->key_count(); }
std::vector<std::uint8_t> KeySetWriter::finish() { return impl_->finish(); }

std::expected<void, WriteError> KeySetWriter::write(const std::filesystem::path& path) {
  return write_file_replacing(path, finish());
}

std::string dictionary_key(std::string_view key_text, std::uint32_t id) {
  std::string key;
  key.reserve(key_text.size() + 5);
  key.append(key_text);
  key.push_back('\xFF');
  for (int i = 0; i < 4; ++i) key.push_back(static_cast<char>(id >> (8 * i)));
  return key;
}

std::expected<std::vector<std::uint8_t>, WriteError> build_key_set(
    std::span<const std::string> keys, KeySetVersion version) {
  KeySetWriter writer(version);
  for (const std::string& key : keys) {
    if (auto ok = writer.insert(key); !ok) return std::unexpected(ok.error());
  }
  return writer.finish();
}

}  // namespace hoana::dictwriter
