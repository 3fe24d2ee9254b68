// User data for the typing benchmarks: stores opened through the entry in a fresh temporary
// directory, filled to a typical user's size, removed at the end of the process.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>

namespace hoana::bench::typing {

struct UserDataSize {
  std::size_t usage_rows = 1000;
  std::size_t pairs = 500;
  std::size_t custom_words = 30;
  std::size_t learned_phrases = 50;
};

// Every store at its limit.
inline constexpr UserDataSize kFullStores{20000, 50000, 30000, 2000};

// Opens the process's user data (once) and runs `warm_up`, whose commits teach the stores the
// words it types; then fills every store up to `size` with rows of other words, pairs that
// follow the taught words among them. A later call with a larger size fills further around the
// same taught words. False when the stores do not open.
bool open_user_data(const UserDataSize& size, const std::function<void()>& warm_up);

// The directory the stores were opened in; empty before.
std::filesystem::path user_data_directory();

// What the open stores hold now, so that a report shows the fill reached its size.
using StoredSizes = UserDataSize;
StoredSizes stored_sizes();

}  // namespace hoana::bench::typing
