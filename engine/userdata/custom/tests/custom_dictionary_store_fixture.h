// A custom dictionary store over a file in a private temporary directory, and a side
// connection to look at the file as another process would (the store tests' shared SQL
// helpers, on this store's file).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lexicon/tests/test_files.h"
#include "engine/phonetics/custom_search.h"
#include "engine/userdata/custom/custom_dictionary_store.h"
#include "engine/userdata/sqlite.h"
#include "engine/userdata/tests/store_fixture.h"

namespace hoana::userdata::custom_dictionary::testing {

inline std::shared_ptr<const SearchKeyFunction> search_key_function() {
  return std::make_shared<const SearchKeyFunction>([](std::string_view reading) {
    return phonetics::custom_search::derive_custom_search_keys(reading);
  });
}

class StoreTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return dir_ / "custom_dictionary.db"; }

  std::unique_ptr<CustomDictionaryStore> open_store(
      std::size_t maximum = 30000, database::JournalMode journal = database::JournalMode::Wal) {
    auto store =
        std::make_unique<CustomDictionaryStore>(file(), journal, search_key_function(), maximum);
    store->open_blocking();
    EXPECT_TRUE(store->is_ready());
    return store;
  }

  sqlite::Connection side() const { return userdata::testing::connect(file()); }

  std::int64_t query(std::string_view sql) const { return userdata::testing::query(file(), sql); }

  // Entries that have no search key at all: a torn write would leave some.
  std::int64_t entries_without_keys() const {
    return query(
        "SELECT COUNT(*) FROM custom_dictionary d WHERE NOT EXISTS "
        "(SELECT 1 FROM custom_search_key k WHERE k.entry_id = d.id)");
  }

  std::string integrity() const {
    sqlite::Connection connection = side();
    auto statement = connection.prepare("PRAGMA integrity_check");
    if (!statement || !statement->step().value_or(false)) return "no answer";
    return statement->text(0).value_or("no text");
  }

  lexicon::testing::TempDir dir_;
};

inline std::vector<CustomDictionaryRow> numbered_rows(std::size_t count, std::size_t first = 0) {
  // Distinct, searchable readings: two syllables from a fixed set plus a counter in the word.
  static constexpr std::string_view kSyllables[] = {"tai5", "gi2",  "ka1",  "li7",  "bun5",
                                                    "hak8", "sin1", "tsu2", "ong5", "pe1"};
  std::vector<CustomDictionaryRow> rows;
  rows.reserve(count);
  for (std::size_t i = first; i < first + count; ++i) {
    std::string roman =
        std::string(kSyllables[i % 10]) + "-" + std::string(kSyllables[(i / 10) % 10]) + "-" +
        std::string(kSyllables[(i / 100) % 10]) + "-" + std::string(kSyllables[(i / 1000) % 10]) +
        "-" + std::string(kSyllables[(i / 10000) % 10]);
    rows.push_back(CustomDictionaryRow::create(std::move(roman), "字" + std::to_string(i)));
  }
  return rows;
}

}  // namespace hoana::userdata::custom_dictionary::testing
