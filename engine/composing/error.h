// The one error of the composing service.
#pragma once

#include <cstdint>
#include <string_view>

namespace hoana::composing {

enum class ComposingError : std::uint8_t { MissingMethod };

std::string_view describe(ComposingError error);

}  // namespace hoana::composing
