// The four stores of one user-data directory, built and opened together.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/userdata/association.h"
#include "engine/userdata/custom/custom_dictionary_store.h"
#include "engine/userdata/frequency.h"
#include "engine/userdata/learned_phrases.h"
#include "engine/userdata/paths.h"

namespace hoana::userdata::stores {

// The search keys of a reading, as the custom dictionary and the learned phrases store them.
std::vector<phonetics::custom_search::CustomSearchKey> derive_custom_search_keys(
    std::string_view reading);

struct UserDataStores {
  std::shared_ptr<frequency::UserFrequencyStore> frequency;
  std::shared_ptr<association::UserAssociationStore> association;
  std::shared_ptr<custom_dictionary::CustomDictionaryStore> custom_dictionary;
  std::shared_ptr<learned_phrases::LearnedPhraseStore> learned_phrases;

  // Builds the four stores; opens nothing.
  static UserDataStores at(const paths::UserDataPaths& paths, database::JournalMode journal);
  // The stores of a directory, with the WAL journal.
  static UserDataStores in_directory(const std::filesystem::path& directory);

  // Queues the four opens; never waits.
  void open();
  // Opens all four, waits for each open job to have run, then finishes the custom
  // dictionary's takeover when its store opened.
  void open_blocking();
  // Reads and keeps what the first keys would otherwise read whole: the custom dictionary's
  // keys and words, the learned phrases' keys and words, the usage rows. For the thread that
  // opened the stores.
  void warm_reads();
  // Two queued writes after a commit: the usage count and, with Han text, the phrase's use.
  void record_usage(std::string_view display_text, std::string_view canonical_tl,
                    std::optional<std::string_view> hanji = std::nullopt);
  // Waits, at most the limit in all, for every store's queued writes; false when time ran out.
  bool drain(std::chrono::milliseconds limit);
};

}  // namespace hoana::userdata::stores
