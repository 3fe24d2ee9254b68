// A thread's first arena block for messages that live for one call: a candidate list decoded or
// built on it costs no allocation and no destructor per candidate. Each Owner (a tag type) has
// its own block, so that the engine's answer, built while the desktop's decoding of it holds the
// desktop's block, still finds one. A nested or larger use grows the arena on the heap as usual.
// The block is made on a thread's first use, so that threads that never answer carry none.
#pragma once

#include <google/protobuf/arena.h>

#include <array>
#include <memory>

namespace hoana::protos {

template <typename Owner>
class ArenaBlock {
 public:
  ArenaBlock() : taken_(!held_) {
    if (!taken_) return;
    held_ = true;
    if (!block_) block_ = std::make_unique<Block>();
  }
  ~ArenaBlock() {
    if (taken_) held_ = false;
  }
  ArenaBlock(const ArenaBlock&) = delete;
  ArenaBlock& operator=(const ArenaBlock&) = delete;

  google::protobuf::ArenaOptions options() const {
    google::protobuf::ArenaOptions options;
    if (taken_) {
      options.initial_block = block_->bytes.data();
      options.initial_block_size = block_->bytes.size();
    }
    return options;
  }

 private:
  struct Block {
    alignas(16) std::array<char, 32 * 1024> bytes;
  };
  static inline thread_local std::unique_ptr<Block> block_;
  static inline thread_local bool held_ = false;
  bool taken_;
};

}  // namespace hoana::protos
