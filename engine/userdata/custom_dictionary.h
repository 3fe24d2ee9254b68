// The user's own word list in "custom_dictionary.db": its schema and its store database.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/userdata/database.h"
#include "engine/userdata/learned_phrases.h"

namespace hoana::userdata::custom_dictionary {

inline constexpr std::string_view kStoreName = "CustomDictionaryStore";
inline constexpr std::string_view kFileName = "custom_dictionary.db";
inline constexpr std::size_t kMaxEntries = 30000;

// Creates the tables and indexes; drops the obsolete "origin" and "learn_count" layout.
sqlite::Result<> apply_schema(sqlite::Connection& connection);

class CustomDictionaryStore {
 public:
  CustomDictionaryStore(std::filesystem::path path, database::JournalMode journal,
                        std::shared_ptr<const learned_phrases::SearchKeyFunction> search_keys,
                        std::size_t max_entries = kMaxEntries);

  void open() { database_.open(); }
  bool is_ready() const { return database_.is_ready(); }
  database::UserDataDatabase& database() { return database_; }
  std::size_t max_entries() const { return max_entries_; }

 private:
  database::UserDataDatabase database_;
  std::shared_ptr<const learned_phrases::SearchKeyFunction> search_keys_;
  std::size_t max_entries_;
};

}  // namespace hoana::userdata::custom_dictionary
