/*
 * Builds the links to the two outside dictionaries. A word first goes through the digit-form
 * converter, then url joins the base, the site's fixed pairs and the encoded word. The overloads
 * taking only a word plug in the phonetics service as converter; the others accept any function
 * with that signature, or an empty one.
 */
#include "desktop/core/engine/external_lookup.h"

#include <array>

#include "desktop/core/engine/phonetics.h"

namespace hoana::desktop_core::engine::external_lookup {
namespace {

constexpr std::array<QueryPair, 1> kMoePairs = {{{"lui", "tai_su"}}};
constexpr std::array<QueryPair, 3> kChhoePairs = {{{"s", "su"}, {"f", "e"}, {"lmjf", "ki"}}};

bool is_unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string percent_encode(std::string_view text) {
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Taken as unsigned because char may be signed: for a byte above 0x7F the shift below could
    // otherwise give a negative index into kHex. The byte 0xC3 comes out as %C3: 0xC3 >> 4 is 12,
    // the digit C, and 0xC3 & 0x0F is 3.
    const auto byte = static_cast<unsigned char>(c);
    if (is_unreserved(byte)) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

std::optional<std::string> url(std::string_view base, std::span<const QueryPair> fixed_pairs,
                               std::string_view word_key, std::string_view word,
                               const DigitForm& digit_form) {
  if (word.empty()) return std::nullopt;
  // With no converter, or when it gives nothing, the word itself is looked up; a converter that
  // returns empty text yields no link instead.
  std::optional<std::string> converted = digit_form ? digit_form(word) : std::nullopt;
  const std::string lookup = converted ? std::move(*converted) : std::string(word);
  if (lookup.empty()) return std::nullopt;
  std::string link(base);
  link += '?';
  for (const QueryPair& pair : fixed_pairs) {
    link.append(pair.key).append("=").append(percent_encode(pair.value)).append("&");
  }
  link.append(word_key).append("=").append(percent_encode(lookup));
  return link;
}

std::optional<std::string> moe_url(std::string_view word, const DigitForm& digit_form) {
  return url(std::string(moe_origin()) + "/zh-hant/tshiau/", kMoePairs, "tsha", word, digit_form);
}

std::optional<std::string> chhoe_url(std::string_view word, const DigitForm& digit_form) {
  if (chhoe_origin().empty()) return std::nullopt;
  return url(std::string(chhoe_origin()) + "/s", kChhoePairs, "lmj", word, digit_form);
}

std::optional<std::string> moe_url(std::string_view word) {
  return moe_url(word, phonetics::external_lookup_digit_form);
}

std::optional<std::string> chhoe_url(std::string_view word) {
  return chhoe_url(word, phonetics::external_lookup_digit_form);
}

}  // namespace hoana::desktop_core::engine::external_lookup
