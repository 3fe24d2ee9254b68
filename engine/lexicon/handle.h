// The lexicon's one piece of process-wide state: the installed dictionary set behind a
// reader/writer lock. Install opens every file outside the lock and takes the write lock only
// to swap the readers in; every query holds the read lock for its whole run. What would make the
// install slow (the checksums, setting the maps for scattered reads) runs after it on a thread of
// the state's, which puts the set before back should a checksum fail.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <expected>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

#include "engine/lexicon/association_reader.h"
#include "engine/lexicon/dictionary_reader.h"
#include "engine/lexicon/error.h"
#include "engine/lexicon/paths.h"
#include "engine/lexicon/prefix_index.h"
#include "engine/lexicon/syllable_inventory.h"

namespace hoana::lexicon::handle {

// The opened readers of one dictionary set. Immutable once installed.
struct EngineState {
  prefix_index::PrefixIndex prefix_index;                          // "dictionary.fst"
  dictionary_reader::DictionaryReader dictionary;                  // "dictionary.bin"
  association_reader::AssociationReader associations;              // "association.bin"
  std::optional<syllable_inventory::SyllableInventory> syllables;  // "syllables.fst", optional
  std::uint32_t dictionary_version = 0;
  // Counts the installs of the process, so that what was read from one set is not taken for
  // another set's answer.
  std::uint64_t install_serial = 0;
};

// The process-wide installed set: absent until the first successful install, replaced as a
// whole by every later one. Its reader/writer lock lets a waiting writer in before new readers,
// so that an install is not starved by a steady stream of queries; it is therefore not
// recursive, and a reader must not take it a second time.
class SharedState {
 public:
  SharedState() = default;
  ~SharedState();
  SharedState(const SharedState&) = delete;
  SharedState& operator=(const SharedState&) = delete;

  // Holds the read lock while alive; locked() is false when the lock could not be taken.
  class ReadAccess {
   public:
    explicit ReadAccess(SharedState& shared);
    ~ReadAccess();
    ReadAccess(const ReadAccess&) = delete;
    ReadAccess& operator=(const ReadAccess&) = delete;

    bool locked() const { return locked_; }
    const std::optional<EngineState>& state() const { return shared_.state_; }

   private:
    SharedState& shared_;
    bool locked_;
  };

  struct Replaced {
    // The set no longer needed, to be unmapped after the lock is released.
    std::optional<EngineState> released;
    std::uint64_t serial = 0;  // the install serial given to the new set
  };
  // Puts next in place under the write lock, unchecked: until confirm or withdraw ends its
  // checks, the last set that passed them is kept, to be put back (while none has, the set
  // that was being checked). Internal "install: state lock
  // poisoned" when the lock cannot be taken; next is then released.
  std::expected<Replaced, error::LexiconError> replace(EngineState next);
  // The set installed as serial passed its checks: the set kept for it is handed back. Nothing
  // changes when serial is no longer the set installed.
  std::optional<EngineState> confirm(std::uint64_t serial);
  struct Withdrawn {
    // The failed set, to be unmapped after the lock is released.
    std::optional<EngineState> released;
    // The serial of the set put back when it was itself replaced before its checks ended: it is
    // to be checked now.
    std::optional<std::uint64_t> recheck;
  };
  // The set installed as serial failed its checks: the set kept for it (or nothing, if there was
  // none) is put back under a serial of its own, and the failed set handed back. Nothing changes
  // when serial is no longer the set installed.
  Withdrawn withdraw(std::uint64_t serial);
  // Runs job on the state's thread for work after an install, at the lowest priority, once the
  // job before has ended; here when no thread can be started.
  void after_install(std::function<void()> job);
  // Waits until the job started last has ended. For tests, which look at what it did.
  void wait_after_install();
  // Leaves nothing installed, as in a new process, and hands back the set that was. For tests,
  // which run many sessions in one process.
  std::optional<EngineState> clear_for_tests();

 private:
  // What confirm (passed) and withdraw do.
  Withdrawn end_check(std::uint64_t serial, bool passed);

  pthread_rwlock_t lock_ = PTHREAD_RWLOCK_WRITER_NONRECURSIVE_INITIALIZER_NP;
  std::optional<EngineState> state_;
  std::optional<EngineState> kept_;  // while state_ is unchecked: the set to put back
  // kept_ was itself replaced before its checks ended: none had passed them yet, and a set not
  // yet found bad is put back rather than nothing.
  bool kept_unchecked_ = false;
  bool unchecked_ = false;
  std::uint64_t installs_ = 0;  // under the write lock
  std::mutex job_lock_;
  std::thread job_;  // under job_lock_
};

// The one state of the process, created on first use with nothing installed.
SharedState& STATE();

struct InstallCounts {
  std::uint64_t record_count = 0;  // of "dictionary.bin"
  std::uint64_t key_count = 0;     // of "dictionary.fst"
};

class EngineHandle {
 public:
  // Opens "dictionary.fst", "dictionary.bin", "association.bin" and, when given, the syllable
  // inventory, in this order; the first failure is returned and the installed set stays as it
  // was. Otherwise the new set replaces the old one, unchecked: a key set whose checksum then
  // fails on the state's thread is withdrawn (logged) and the set kept for it put back.
  static std::expected<InstallCounts, error::LexiconError> install(
      const paths::LexiconPaths& paths);
};

namespace detail {
template <typename T>
struct IsLexiconResult : std::false_type {};
template <typename T>
struct IsLexiconResult<std::expected<T, error::LexiconError>> : std::true_type {};
}  // namespace detail

// Runs op(const EngineState&) under the read lock and returns its result, or NotInitialized
// when nothing is installed. An op that itself returns std::expected<T, LexiconError> gives
// that result unchanged. op must not call with_state again.
template <typename F>
auto with_state(F&& op) {
  using R = std::invoke_result_t<F, const EngineState&>;
  using Out = std::conditional_t<detail::IsLexiconResult<R>::value, R,
                                 std::expected<R, error::LexiconError>>;
  const SharedState::ReadAccess access(STATE());
  if (!access.locked()) {
    return Out(std::unexpect, error::LexiconError::internal("with_state: state lock poisoned"));
  }
  if (!access.state()) return Out(std::unexpect, error::LexiconError::not_initialized());
  if constexpr (std::is_void_v<R>) {
    std::forward<F>(op)(*access.state());
    return Out();
  } else {
    return Out(std::forward<F>(op)(*access.state()));
  }
}

}  // namespace hoana::lexicon::handle
