// The custom dictionary file's schema step and the statements every custom-dictionary
// operation is made of. They run on whatever connection the caller holds, inside the caller's
// transaction; only the schema step's migration opens one of its own.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/phonetics/custom_search.h"
#include "engine/text/text_map.h"
#include "engine/userdata/custom/custom_dictionary_row.h"
#include "engine/userdata/sqlite.h"

namespace hoana::userdata::custom_dictionary {

using phonetics::custom_search::CustomSearchKey;

// Search keys derived once per distinct reading.
using KeysByReading = ::hoana::text::TextMap<std::vector<CustomSearchKey>>;

struct EntryRoman {
  std::string id;
  std::string roman;
};

// Creates the tables and indexes, and removes the obsolete learned-entry layout of older
// files in one transaction.
sqlite::Result<> apply_schema(sqlite::Connection& connection);

// Columns 0 to 4: id, roman, hanzi, created_at, updated_at.
sqlite::Result<CustomDictionaryRow> decode_row(const sqlite::Statement& statement);
// Inserts the entry, or updates its reading, word and updated_at; then replaces its keys.
sqlite::Result<> write_row(sqlite::Connection& connection, const CustomDictionaryRow& row,
                           std::span<const CustomSearchKey> keys);
sqlite::Result<> replace_search_keys(sqlite::Connection& connection, std::string_view id,
                                     std::span<const CustomSearchKey> keys);
sqlite::Result<> delete_search_keys(sqlite::Connection& connection, std::string_view id);
// Whether the entry's stored keys are exactly these, in any order.
sqlite::Result<bool> holds_search_keys(sqlite::Connection& connection, std::string_view id,
                                       std::span<const CustomSearchKey> keys);
sqlite::Result<bool> entry_exists(sqlite::Connection& connection, std::string_view id);
sqlite::Result<std::size_t> entry_count(sqlite::Connection& connection);
sqlite::Result<std::vector<EntryRoman>> entry_romans(sqlite::Connection& connection);

}  // namespace hoana::userdata::custom_dictionary
