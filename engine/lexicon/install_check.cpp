#include "engine/lexicon/install_check.h"

#include <cstddef>
#include <optional>

#include "engine/log/log.h"

namespace hoana::lexicon::install_check {
namespace {

using handle::EngineState;
using handle::SharedState;

// What is set for scattered reads under one hold of the read lock: 64 system calls.
constexpr std::size_t kSetAtOnce = 128 * mmap_host::MmapHandle::kScatteredReadBytes;

// Runs step(state) under the read lock while serial is installed; false once it is not.
template <typename F>
bool with_installed(SharedState& shared, std::uint64_t serial, F&& step) {
  const SharedState::ReadAccess access(shared);
  if (!access.locked() || !access.state() || access.state()->install_serial != serial) {
    return false;
  }
  step(*access.state());
  return true;
}

const key_set::KeySet* trie(const EngineState& state) { return &state.prefix_index.key_set(); }

const key_set::KeySet* syllables(const EngineState& state) {
  return state.syllables ? &state.syllables->key_set() : nullptr;
}

// The failure of the set's checksum, or nothing; nullopt in the outer optional when serial
// stopped being installed first.
std::optional<std::optional<error::LexiconError>> check(
    SharedState& shared, std::uint64_t serial, const key_set::KeySet* (*pick)(const EngineState&)) {
  key_set::ChecksumCheck check;
  std::optional<error::LexiconError> failure;
  for (bool more = true; more;) {
    const bool installed = with_installed(shared, serial, [&](const EngineState& state) {
      const key_set::KeySet* set = pick(state);
      more = set != nullptr && check.next(*set);
      if (set != nullptr && !more) failure = check.failure(*set);
    });
    if (!installed) return std::nullopt;
  }
  return failure;
}

using MapOf = const mmap_host::MmapHandle* (*)(const EngineState&);
constexpr MapOf kMaps[] = {
    [](const EngineState& s) { return &s.prefix_index.key_set().mapping(); },
    [](const EngineState& s) { return &s.dictionary.mapping(); },
    [](const EngineState& s) { return &s.associations.mapping(); },
    [](const EngineState& s) -> const mmap_host::MmapHandle* {
      return s.syllables ? &s.syllables->key_set().mapping() : nullptr;
    },
};

}  // namespace

void run(SharedState& shared, std::uint64_t serial) {
  for (const auto pick : {trie, syllables}) {
    const auto failure = check(shared, serial, pick);
    if (!failure) return;
    if (*failure) {
      log::warn("lexicon", "lexicon.install_withdrawn", "error", (*failure)->describe());
      // The failed set is released here, after the write lock.
      const std::optional<std::uint64_t> recheck = shared.withdraw(serial).recheck;
      // The set put back had not finished its own checks.
      if (recheck) run(shared, *recheck);
      return;
    }
  }
  (void)shared.confirm(serial);

  // After the checksums, whose passes over whole files the wide faults make fast, and which
  // leave the key that installed the set to end first: the split areas of marks set meanwhile
  // slow its faults (the first key through fcitx5 on two cores took 4.3 ms, not 2.6).
  for (const MapOf map_of : kMaps) {
    for (std::size_t at = 0, size = 1; at < size; at += kSetAtOnce) {
      const bool installed = with_installed(shared, serial, [&](const EngineState& state) {
        const mmap_host::MmapHandle* map = map_of(state);
        size = map != nullptr ? map->size() : 0;
        if (map != nullptr) map->read_scattered(at, kSetAtOnce);
      });
      if (!installed) return;
    }
    // Keys typed before the marks were set mapped wide; what they mapped is given back, and read
    // again a piece at a time.
    const bool installed = with_installed(shared, serial, [&](const EngineState& state) {
      if (const mmap_host::MmapHandle* map = map_of(state)) map->drop_resident(0, map->size());
    });
    if (!installed) return;
  }
}

}  // namespace hoana::lexicon::install_check
