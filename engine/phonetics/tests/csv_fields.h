// Reading the word lists under data/ in the tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hoana::phonetics::test_data {

// One CSV record; quoted fields may hold commas and doubled quotes, never line breaks here.
inline std::vector<std::string> split_csv(std::string_view line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  if (!fields.back().empty() && fields.back().back() == '\r') fields.back().pop_back();
  return fields;
}

// The "/"-separated alternatives of a reading field, empty ones skipped.
inline std::vector<std::string> alternatives(std::string_view readings) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= readings.size(); ++i) {
    if (i < readings.size() && readings[i] != '/') continue;
    if (i > start) out.emplace_back(readings.substr(start, i - start));
    start = i + 1;
  }
  return out;
}

}  // namespace hoana::phonetics::test_data
