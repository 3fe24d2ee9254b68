// Every search key of the custom dictionary, packed so that a full dictionary's keys stay in
// memory: the keys of one family and form sorted back to back in one text, found by binary
// search over where each begins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hoana::userdata::custom_dictionary {

class StoredKeys {
 public:
  // Keys may come in any order and more than once; call finish() before any search.
  void add(std::string_view family, std::string_view form, std::string_view key);
  void finish();

  // Whether a key of the family and form begins with `prefix`.
  bool any_beginning(std::string_view family, std::string_view form, std::string_view prefix) const;
  bool contains(std::string_view family, std::string_view form, std::string_view key) const;
  // Distinct keys, once finished.
  std::size_t size() const;

 private:
  struct Group {
    std::string family;
    std::string form;
    std::string text;
    // Where each key begins in text; a key ends where the next begins.
    std::vector<std::uint32_t> starts;
    std::string_view at(std::size_t i) const;
    // The first key not below `text`.
    std::size_t lower_bound(std::string_view key) const;
  };
  const Group* group(std::string_view family, std::string_view form) const;
  std::vector<Group> groups_;
};

}  // namespace hoana::userdata::custom_dictionary
