// The custom-word CSV text: UTF-8, no header, one "reading,word" line per entry; a line feed
// inside a quoted field belongs to the field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/userdata/custom/custom_dictionary_row.h"

namespace hoana::userdata::csv {

using custom_dictionary::CustomDictionaryRow;

inline constexpr std::uint64_t kMaxCsvBytes = 5 * 1024 * 1024;

class CustomDictionaryCSVError {
 public:
  enum class Kind { FileTooLarge, NotUtf8, NoUsableRows, TooManyRows };

  static CustomDictionaryCSVError file_too_large(std::uint64_t limit) {
    return {Kind::FileTooLarge, limit};
  }
  static CustomDictionaryCSVError not_utf8() { return {Kind::NotUtf8, 0}; }
  static CustomDictionaryCSVError no_usable_rows() { return {Kind::NoUsableRows, 0}; }
  static CustomDictionaryCSVError too_many_rows(std::size_t maximum) {
    return {Kind::TooManyRows, maximum};
  }

  Kind kind() const { return kind_; }
  // The byte limit (FileTooLarge) or the maximum of entries (TooManyRows).
  std::uint64_t limit() const { return limit_; }
  std::string describe() const;
  bool operator==(const CustomDictionaryCSVError&) const = default;

 private:
  CustomDictionaryCSVError(Kind kind, std::uint64_t limit) : kind_(kind), limit_(limit) {}
  Kind kind_;
  std::uint64_t limit_;
};

struct UserDataCSV {
  // The fields of one record, at least one. Double quotes open and close quoted stretches
  // anywhere; "" inside one stands for a quote. No white space is removed.
  static std::vector<std::string> parse_line(std::string_view line);
  // The field quoted when it holds a comma, a double quote or a line feed.
  static std::string escape(std::string_view field);
};

struct CustomDictionaryCSV {
  // "roman,hanzi\n" per row, in the given order.
  static std::string encode(std::span<const CustomDictionaryRow> rows);
  // New rows in file order, each with a fresh identifier.
  static std::expected<std::vector<CustomDictionaryRow>, CustomDictionaryCSVError> decode(
      std::string_view text, std::size_t maximum);
  // decode after the size limit and the UTF-8 test.
  static std::expected<std::vector<CustomDictionaryRow>, CustomDictionaryCSVError> decode_bytes(
      std::string_view bytes, std::size_t maximum);
};

}  // namespace hoana::userdata::csv
