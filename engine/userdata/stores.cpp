/*
 * Builds the four user-data stores and runs the operations that concern them as a set: opening,
 * warming, recording a use and draining queued writes. Opening and waiting are separate steps, and
 * open_blocking joins them for callers that need the queued work finished first. Warming skips a
 * store that is not ready.
 */
#include "engine/userdata/stores.h"

#include <algorithm>

namespace hoana::userdata::stores {

std::vector<phonetics::custom_search::CustomSearchKey> derive_custom_search_keys(
    std::string_view reading) {
  return phonetics::custom_search::derive_custom_search_keys(reading);
}

UserDataStores UserDataStores::at(const paths::UserDataPaths& paths,
                                  database::JournalMode journal) {
  // One function object serves both key-searched stores, so their keys for a reading are derived
  // alike.
  auto search_keys =
      std::make_shared<const learned_phrases::SearchKeyFunction>(&derive_custom_search_keys);
  return {
      std::make_shared<frequency::UserFrequencyStore>(paths.frequency, journal),
      std::make_shared<association::UserAssociationStore>(paths.association, journal),
      std::make_shared<custom_dictionary::CustomDictionaryStore>(paths.custom_dictionary, journal,
                                                                 search_keys),
      std::make_shared<learned_phrases::LearnedPhraseStore>(paths.learned_phrases, journal,
                                                            search_keys),
  };
}

UserDataStores UserDataStores::in_directory(const std::filesystem::path& directory) {
  return at(paths::UserDataPaths::in_directory(directory), database::JournalMode::Wal);
}

void UserDataStores::open() {
  frequency->open();
  association->open();
  custom_dictionary->open();
  learned_phrases->open();
}

void UserDataStores::open_blocking() {
  open();
  frequency->database().wait_for_queued_writes();
  association->database().wait_for_queued_writes();
  learned_phrases->database().wait_for_queued_writes();
  custom_dictionary->database().wait_for_queued_writes();
  // Readiness is asked after the wait above, when the work queued by open() has been run; a store
  // that did not become ready skips this step.
  if (custom_dictionary->is_ready()) custom_dictionary->finish_takeover();
}

void UserDataStores::warm_reads() {
  if (custom_dictionary->is_ready()) custom_dictionary->warm_reads();
  if (learned_phrases->is_ready()) learned_phrases->warm_reads();
  if (frequency->is_ready()) frequency->warm_reads();
}

void UserDataStores::record_usage(std::string_view display_text, std::string_view canonical_tl,
                                  std::optional<std::string_view> hanji) {
  frequency->record(display_text, canonical_tl);
  // Without a hanji form just the frequency store learns of the use.
  if (hanji) learned_phrases->touch_phrase(*hanji, canonical_tl);
}

// The limit covers all four databases together, not each one. With 500 ms, if the first wait takes
// 200 ms, the second may use at most about 300 ms. The result is true only if every wait
// succeeded.
bool UserDataStores::drain(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool drained = true;
  for (database::UserDataDatabase* database :
       {&frequency->database(), &association->database(), &custom_dictionary->database(),
        &learned_phrases->database()}) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Once the deadline has passed the remainder is negative and is raised to zero, so later
    // databases are still asked, with no time to wait. The call stands left of && because a false
    // drained would otherwise skip it.
    drained = database->wait_for_queued_writes_for(std::max(left, std::chrono::milliseconds(0))) &&
              drained;
  }
  return drained;
}

}  // namespace hoana::userdata::stores
