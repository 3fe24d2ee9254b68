// Every search key of the custom dictionary, packed so that a full dictionary's keys stay in
// memory: the keys of one family and form sorted back to back in one text, found by binary
// search over where each begins, each with the entries filed under it, so that a typed text's
// entries are ranked, and their readings and Han texts given, without a read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/text_map.h"
#include "engine/userdata/custom/custom_dictionary_row.h"

namespace hoana::userdata::custom_dictionary {

class StoredKeys {
 public:
  // Entries and keys may come in any order and more than once; a key whose entry was never
  // added is left out, as a key whose entry is gone finds nothing. Call finish() before any
  // search.
  void add_entry(std::string_view id, std::string_view roman, std::string_view hanzi);
  void add(std::string_view family, std::string_view form, std::string_view key,
           std::string_view entry_id);
  void finish();

  // Whether a key of the family and form begins with `prefix`.
  bool any_beginning(std::string_view family, std::string_view form, std::string_view prefix) const;
  bool contains(std::string_view family, std::string_view form, std::string_view key) const;
  // The entries with a key of the form beginning with `text` or an abbreviation equal to it,
  // each ranked by its shortest such key in characters, then by reading and id, cut at `limit`
  // (a negative one means none): their ids, readings and Han texts, without timestamps.
  std::vector<CustomDictionaryRow> ranked_rows(std::string_view family, std::string_view form,
                                               std::string_view text, std::int64_t limit) const;
  // Distinct keys, once finished.
  std::size_t size() const;

 private:
  struct Group {
    std::string family;
    std::string form;
    std::string text;
    // Where each key begins in text; a key ends where the next begins.
    std::vector<std::uint32_t> starts;
    // The entries of key i are entries[firsts[i]] up to entries[firsts[i + 1]].
    std::vector<std::uint32_t> firsts;
    std::vector<std::uint32_t> entries;
    std::string_view at(std::size_t i) const;
    // The first key not below `text`.
    std::size_t lower_bound(std::string_view key) const;
  };
  const Group* group(std::string_view family, std::string_view form) const;
  std::vector<Group> groups_;
  // The entries' ids, readings and Han texts, numbered in order of reading and id so that a
  // number ranks as they do: each entry's three back to back in one text.
  std::string entries_;
  // Where each entry's id, reading and Han text begin in entries_.
  std::vector<std::array<std::uint32_t, 3>> entry_starts_;
  CustomDictionaryRow row(std::uint32_t entry) const;
  // Only while adding: each entry's reading and Han text, and the number it was given when
  // added.
  struct Added {
    std::string roman;
    std::string hanzi;
    std::uint32_t number;
  };
  hoana::text::TextMap<Added> added_;
};

}  // namespace hoana::userdata::custom_dictionary
