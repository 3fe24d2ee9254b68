/*
 * Holds one entry per thread, so no lock is needed, and replaces it when the serial, word or
 * reading differs. With caches off, each call makes fresh ranks and leaves the entry alone. Ranks
 * handed out earlier outlive a replacement, because callers share their ownership.
 */
#include "engine/composing/kept/continuation_ranks.h"

#include <optional>
#include <string>

#include "engine/text/caches.h"

namespace hoana::composing::kept {

namespace {

struct Kept {
  // Empty marks an entry that holds nothing usable, since it compares unequal to every serial.
  std::optional<std::uint64_t> install_serial;
  std::string word;
  std::string reading;
  std::shared_ptr<const ranking::context::ContextRanks> ranks;
};

}  // namespace

std::shared_ptr<const ranking::context::ContextRanks> continuation_ranks(
    std::uint64_t install_serial, std::string_view word, std::string_view reading,
    const std::function<ranking::context::ContextRanks()>& make) {
  if (!text::caches_on()) return std::make_shared<const ranking::context::ContextRanks>(make());
  thread_local Kept kept;
  if (kept.install_serial != install_serial || kept.word != word || kept.reading != reading) {
    // Forgotten first, so that a make() that throws leaves nothing kept under the new word.
    kept.install_serial.reset();
    kept.ranks = std::make_shared<const ranking::context::ContextRanks>(make());
    kept.install_serial = install_serial;
    kept.word = word;
    kept.reading = reading;
  }
  return kept.ranks;
}

}  // namespace hoana::composing::kept
