// One entry of the user's custom dictionary, and the (reading, word) pair that tells two
// entries apart for duplicate tests.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace hoana::userdata::custom_dictionary {

struct CustomDictionaryIdentity {
  std::string roman;
  std::string hanzi;
  bool operator==(const CustomDictionaryIdentity&) const = default;
};

struct CustomDictionaryIdentityHash {
  std::size_t operator()(const CustomDictionaryIdentity& identity) const;
};

// The columns of the custom_dictionary table, in table order.
struct CustomDictionaryRow {
  std::string id;
  std::string roman;
  std::string hanzi;
  std::string created_at;
  std::string updated_at;

  // A new entry: a random version-4 UUID in upper case, both timestamps now. The texts are
  // taken as given; trimming and tone conversion are the callers' business.
  static CustomDictionaryRow create(std::string roman, std::string hanzi);
  static CustomDictionaryRow with_id(std::string id, std::string roman, std::string hanzi);

  CustomDictionaryIdentity identity() const { return {roman, hanzi}; }
  bool operator==(const CustomDictionaryRow&) const = default;
};

// A fresh identifier: 36 characters, upper-case hexadecimal groups of 8-4-4-4-12.
std::string new_entry_id();

// Hands the rows' ids out again in ascending order, the first row getting the smallest. Only
// for rows just made by `create`, whose ids nobody has seen: an import of them then writes each
// batch into one narrow range of the indexes on the id instead of all over them.
void sort_fresh_ids(std::span<CustomDictionaryRow> rows);

// The order in which an import writes rows when they all fit: by reading as given, equal
// readings in list order. Neighbouring readings have neighbouring search keys, so each batch
// changes a few runs of index pages instead of nearly every page of the key index.
bool written_before(const CustomDictionaryRow& a, const CustomDictionaryRow& b);

// As `sort_fresh_ids`, but the smallest id goes to the row an import writes first: the batches
// then stay narrow on the id indexes as well as on the key index.
void sort_fresh_ids_in_write_order(std::span<CustomDictionaryRow> rows);

}  // namespace hoana::userdata::custom_dictionary
