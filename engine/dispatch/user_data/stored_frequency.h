// The user's word usage as the composing engine reads it while it holds its lock: one read of
// the frequency store's reader connection, and the clock the usage ages by.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/composing/conversion.h"
#include "engine/ranking/score.h"

namespace hoana::userdata::stores {
struct UserDataStores;
}
namespace hoana::userdata::frequency {
struct FrequencyRow;
}

namespace hoana::dispatch::user_data::with_stores {

// A stored row as a map entry: its count clamped to 0 .. 2147483647.
void frequency_entry(ranking::score::FrequencyMap& map,
                     const userdata::frequency::FrequencyRow& row);

// Borrows the open stores for one request.
class StoredFrequency final : public composing::conversion::ConversionFrequency {
 public:
  explicit StoredFrequency(userdata::stores::UserDataStores& stores) : stores_(stores) {}
  // A failed read is the empty map.
  ranking::score::FrequencyMap rows_for_words(std::span<const std::string> words) override;
  // Milliseconds since the Unix epoch; 0 before it.
  std::uint64_t now_ms() override;

 private:
  userdata::stores::UserDataStores& stores_;
};

}  // namespace hoana::dispatch::user_data::with_stores
