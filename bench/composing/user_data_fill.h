// User data for the typing benchmarks: stores opened through the entry in a fresh temporary
// directory, filled to a typical user's size, removed at the end of the process.
#pragma once

#include <cstddef>
#include <functional>

namespace hoana::bench::typing {

struct UserDataSize {
  std::size_t usage_rows = 1000;
  std::size_t pairs = 500;
  std::size_t custom_words = 30;
  std::size_t learned_phrases = 50;
};

// Opens the process's user data (once) and runs `warm_up`, whose commits teach the stores the
// words it types; then fills every store up to `size` with rows of other words, pairs that
// follow the taught words among them. False when the stores do not open.
bool open_user_data(const UserDataSize& size, const std::function<void()>& warm_up);

}  // namespace hoana::bench::typing
