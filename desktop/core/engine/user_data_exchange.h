// What the user-data client functions share: the check of the answer's kind and the
// saturation of counts to the protocol's 32 bits.
#pragma once

#include <algorithm>
#include <cstdint>
#include <expected>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "desktop/core/engine/user_data_error.h"
#include "protos/userdata.pb.h"

namespace hoana::desktop_core::engine::user_data::detail {

// The answer when it has the expected kind; the exchange's error, or NotAnswered with a record
// when an answer of another kind came.
std::expected<hoana::engine::UserDataResponse, UserDataError> expect(
    std::expected<hoana::engine::UserDataResponse, UserDataError> response,
    hoana::engine::UserDataResponse::ResultCase expected, std::string_view operation);

// The elements of a repeated field, moved out.
template <typename Repeated>
auto moved(Repeated& repeated) {
  using T = typename Repeated::value_type;
  return std::vector<T>(std::make_move_iterator(repeated.begin()),
                        std::make_move_iterator(repeated.end()));
}

inline std::uint32_t saturated(std::uint64_t value) {
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

// page × page_size, saturating at the 32-bit limit.
inline std::uint32_t saturated_offset(std::uint64_t page, std::uint64_t page_size) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  if (page_size != 0 && page > kMax / page_size) return static_cast<std::uint32_t>(kMax);
  return saturated(page * page_size);
}

}  // namespace hoana::desktop_core::engine::user_data::detail
