// Answers of a store's reader kept while its file stays unchanged. The typing path asks the same
// questions key after key (the usage of words listed again, the followers of one context word);
// SQLite's data version tells whether any connection, this process's writer or another
// program's, committed since the answers were read, and then they are all dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/text/text_map.h"
#include "engine/userdata/sqlite.h"
#include "engine/userdata/transaction.h"

namespace hoana::userdata::database {

// Used only inside the reader's lock, as the reader connection is.
template <typename V>
class KeptReads {
 public:
  explicit KeptReads(std::size_t most) : most_(most) {}

  // Call first in every read, inside the read's transaction, so that the version and the
  // answers come from one snapshot: drops the kept answers when the file changed since they
  // were read.
  sqlite::Result<> check(sqlite::Connection& reader) {
    auto version = reader.data_version();
    if (!version) {
      forget();
      return std::unexpected(version.error());
    }
    if (version_ != *version) {
      values_.clear();
      version_ = *version;
    }
    return {};
  }

  // The kept answer to `key`, or read()'s (a Result<V>), which is then kept. The version check
  // and the read share one read transaction: one snapshot, the read lock taken once.
  template <typename F>
  sqlite::Result<V> answer(sqlite::Connection& reader, std::string key, F&& read) {
    return sqlite::in_read_transaction(reader, [&]() -> sqlite::Result<V> {
      if (auto checked = check(reader); !checked) return std::unexpected(checked.error());
      if (const V* known = find(key)) return *known;
      auto fresh = read();
      if (fresh) keep(std::move(key), *fresh);
      return fresh;
    });
  }

  const V* find(std::string_view key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
  }

  // Makes room for `count` more answers, starting again when they would pass the cap; pointers
  // from find() do not outlive this call.
  void reserve_room(std::size_t count) {
    if (values_.size() + count > most_) values_.clear();
  }

  void keep(std::string key, V value) {
    reserve_room(1);
    values_.insert_or_assign(std::move(key), std::move(value));
  }

  void forget() {
    values_.clear();
    version_.reset();
  }

 private:
  std::size_t most_;
  std::optional<std::int64_t> version_;
  hoana::text::TextMap<V> values_;
};

// A key of several texts; a NUL cannot end one part early, as each is length-prefixed.
inline std::string kept_key(std::initializer_list<std::string_view> parts) {
  std::string key;
  for (const std::string_view part : parts) {
    key += std::to_string(part.size());
    key += ':';
    key += part;
  }
  return key;
}

}  // namespace hoana::userdata::database
