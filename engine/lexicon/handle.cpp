#include "engine/lexicon/handle.h"

#include <utility>

namespace hoana::lexicon::handle {

SharedState::~SharedState() { pthread_rwlock_destroy(&lock_); }

SharedState::ReadAccess::ReadAccess(SharedState& shared)
    : shared_(shared), locked_(pthread_rwlock_rdlock(&shared.lock_) == 0) {}

SharedState::ReadAccess::~ReadAccess() {
  if (locked_) pthread_rwlock_unlock(&shared_.lock_);
}

std::expected<std::optional<EngineState>, error::LexiconError> SharedState::replace(
    EngineState next) {
  if (pthread_rwlock_wrlock(&lock_) != 0) {
    return std::unexpected(error::LexiconError::internal("install: state lock poisoned"));
  }
  std::optional<EngineState> previous = std::move(state_);
  next.install_serial = ++installs_;
  state_.emplace(std::move(next));
  pthread_rwlock_unlock(&lock_);
  return previous;
}

std::optional<EngineState> SharedState::clear_for_tests() {
  if (pthread_rwlock_wrlock(&lock_) != 0) return std::nullopt;
  std::optional<EngineState> previous = std::move(state_);
  state_.reset();
  pthread_rwlock_unlock(&lock_);
  return previous;
}

SharedState& STATE() {
  // Never destroyed: threads may still be reading when the process exits.
  static SharedState* const state = new SharedState;
  return *state;
}

std::expected<InstallCounts, error::LexiconError> EngineHandle::install(
    const paths::LexiconPaths& paths) {
  auto prefix_index = prefix_index::PrefixIndex::open(paths.trie);
  if (!prefix_index) return std::unexpected(std::move(prefix_index.error()));
  auto dictionary = dictionary_reader::DictionaryReader::open(paths.dictionary_bin);
  if (!dictionary) return std::unexpected(std::move(dictionary.error()));
  auto associations = association_reader::AssociationReader::open(paths.association_bin);
  if (!associations) return std::unexpected(std::move(associations.error()));
  std::optional<syllable_inventory::SyllableInventory> syllables;
  if (paths.syllable_inventory) {
    auto inventory = syllable_inventory::SyllableInventory::open(*paths.syllable_inventory);
    if (!inventory) return std::unexpected(std::move(inventory.error()));
    syllables.emplace(std::move(*inventory));
  }
  const InstallCounts counts{dictionary->record_count(), prefix_index->key_count()};
  EngineState next{std::move(*prefix_index), std::move(*dictionary), std::move(*associations),
                   std::move(syllables), paths.dictionary_version};
  // The previous set is released with the returned value, after the write lock.
  auto replaced = STATE().replace(std::move(next));
  if (!replaced) return std::unexpected(std::move(replaced.error()));
  return counts;
}

}  // namespace hoana::lexicon::handle
