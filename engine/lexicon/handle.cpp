#include "engine/lexicon/handle.h"

#include <sys/resource.h>
#include <unistd.h>

#include <system_error>
#include <utility>

#include "engine/lexicon/install_check.h"

namespace hoana::lexicon::handle {

SharedState::~SharedState() { pthread_rwlock_destroy(&lock_); }

SharedState::ReadAccess::ReadAccess(SharedState& shared)
    : shared_(shared), locked_(pthread_rwlock_rdlock(&shared.lock_) == 0) {}

SharedState::ReadAccess::~ReadAccess() {
  if (locked_) pthread_rwlock_unlock(&shared_.lock_);
}

std::expected<SharedState::Replaced, error::LexiconError> SharedState::replace(EngineState next) {
  if (pthread_rwlock_wrlock(&lock_) != 0) {
    return std::unexpected(error::LexiconError::internal("install: state lock poisoned"));
  }
  Replaced replaced;
  if (!unchecked_) {
    kept_ = std::move(state_);
    kept_unchecked_ = false;
  } else if (kept_) {
    // A set replaced before its checks ended is let go; the one kept for it stays kept.
    replaced.released = std::move(state_);
  } else {
    // None has passed its checks yet: the set being checked is kept instead of nothing.
    kept_ = std::move(state_);
    kept_unchecked_ = kept_.has_value();
  }
  next.install_serial = replaced.serial = ++installs_;
  state_.emplace(std::move(next));
  unchecked_ = true;
  pthread_rwlock_unlock(&lock_);
  return replaced;
}

std::optional<EngineState> SharedState::confirm(std::uint64_t serial) {
  return std::move(end_check(serial, true).released);
}

SharedState::Withdrawn SharedState::withdraw(std::uint64_t serial) {
  return end_check(serial, false);
}

SharedState::Withdrawn SharedState::end_check(std::uint64_t serial, bool passed) {
  if (pthread_rwlock_wrlock(&lock_) != 0) return {};
  Withdrawn ended;
  if (unchecked_ && state_ && state_->install_serial == serial) {
    unchecked_ = false;
    if (passed) {
      ended.released = std::move(kept_);
    } else {
      ended.released = std::move(state_);
      state_ = std::move(kept_);
      // What was read from the withdrawn set must not pass for this one's answer.
      if (state_) state_->install_serial = ++installs_;
      if (state_ && kept_unchecked_) {
        unchecked_ = true;
        ended.recheck = state_->install_serial;
      }
    }
    kept_.reset();
    kept_unchecked_ = false;
  }
  pthread_rwlock_unlock(&lock_);
  return ended;
}

void SharedState::after_install(std::function<void()> job) {
  const std::lock_guard guard(job_lock_);
  if (job_.joinable()) job_.join();
  try {
    job_ = std::thread([job] {
      // Work for when the process has nothing else to do: a key typed meanwhile goes first.
      ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
      job();
    });
  } catch (const std::system_error&) {
    // No thread to be had: the work is done here, as installs once did it.
    job();
  }
}

void SharedState::wait_after_install() {
  const std::lock_guard guard(job_lock_);
  if (job_.joinable()) job_.join();
}

std::optional<EngineState> SharedState::clear_for_tests() {
  wait_after_install();
  if (pthread_rwlock_wrlock(&lock_) != 0) return std::nullopt;
  std::optional<EngineState> previous = std::move(state_);
  state_.reset();
  kept_.reset();
  kept_unchecked_ = false;
  unchecked_ = false;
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
  // The key sets' checksums are checked after the install, on the state's thread.
  auto prefix_index = prefix_index::PrefixIndex::open(paths.trie, key_set::Checksum::LeftToCaller);
  if (!prefix_index) return std::unexpected(std::move(prefix_index.error()));
  auto dictionary = dictionary_reader::DictionaryReader::open(paths.dictionary_bin);
  if (!dictionary) return std::unexpected(std::move(dictionary.error()));
  auto associations = association_reader::AssociationReader::open(paths.association_bin);
  if (!associations) return std::unexpected(std::move(associations.error()));
  std::optional<syllable_inventory::SyllableInventory> syllables;
  if (paths.syllable_inventory) {
    auto inventory = syllable_inventory::SyllableInventory::open(*paths.syllable_inventory,
                                                                 key_set::Checksum::LeftToCaller);
    if (!inventory) return std::unexpected(std::move(inventory.error()));
    syllables.emplace(std::move(*inventory));
  }
  const InstallCounts counts{dictionary->record_count(), prefix_index->key_count()};
  EngineState next{std::move(*prefix_index), std::move(*dictionary), std::move(*associations),
                   std::move(syllables), paths.dictionary_version};
  // The set let go is released with the returned value, after the write lock.
  auto replaced = STATE().replace(std::move(next));
  if (!replaced) return std::unexpected(std::move(replaced.error()));
  const std::uint64_t serial = replaced->serial;
  STATE().after_install([serial] { install_check::run(STATE(), serial); });
  return counts;
}

}  // namespace hoana::lexicon::handle
