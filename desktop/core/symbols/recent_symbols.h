// The symbols picked last, most recent first, as the settings document keeps them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hoana::desktop_core::symbols {

class RecentSymbols {
 public:
  static constexpr std::size_t kCapacity = 9;

  RecentSymbols() = default;
  // The list as stored; a hand-edited one may hold repeats or empty texts until it is next noted.
  explicit RecentSymbols(std::vector<std::string> entries) : entries_(std::move(entries)) {}

  const std::vector<std::string>& entries() const { return entries_; }

  // A new list with `symbol` in front, then the current entries without repeats or empty texts,
  // at most kCapacity in all; an empty symbol only cleans the list.
  RecentSymbols noting(std::string_view symbol) const;

  bool operator==(const RecentSymbols&) const = default;

 private:
  std::vector<std::string> entries_;
};

}  // namespace hoana::desktop_core::symbols
