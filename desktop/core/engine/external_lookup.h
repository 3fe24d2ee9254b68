// Links to an entry's page in the two outside dictionaries: the Ministry of Education's
// Taiwanese dictionary and ChhoeHoana. The origins are fixed at build time.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hoana::desktop_core::engine::external_lookup {

// The reading in the plain digit-tone form the sites search by, as the phonetics service gives
// it; none when the service did not answer.
using DigitForm = std::function<std::optional<std::string>(std::string_view reading)>;

struct QueryPair {
  std::string_view key;
  std::string_view value;
};

// "https://" and a host; ChhoeHoana's is empty when the build names none.
std::string_view moe_origin();
std::string_view chhoe_origin();

// `base` + "?" + the fixed pairs and then `word_key` = the converted word, each value
// percent-encoded; none when the converted word is empty.
std::optional<std::string> url(std::string_view base, std::span<const QueryPair> fixed_pairs,
                               std::string_view word_key, std::string_view word,
                               const DigitForm& digit_form);
std::optional<std::string> moe_url(std::string_view word, const DigitForm& digit_form);
// None while the build names no ChhoeHoana origin.
std::optional<std::string> chhoe_url(std::string_view word, const DigitForm& digit_form);

// The same, with the digit form from the engine's phonetics service.
std::optional<std::string> moe_url(std::string_view word);
std::optional<std::string> chhoe_url(std::string_view word);

// Every byte but A-Z, a-z, 0-9 and - . _ ~ as %XX in upper-case hexadecimal.
std::string percent_encode(std::string_view text);

}  // namespace hoana::desktop_core::engine::external_lookup
