#include "engine/userdata/custom/custom_dictionary_csv.h"

#include "engine/text/utf8.h"
#include "engine/userdata/white_space.h"

namespace hoana::userdata::csv {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The next record of the text from `pos`, up to a line feed outside quotes, without its "\n" or
// "\r\n"; advances pos past it. A quoted stretch runs across line feeds, as the writer quotes a
// field that holds one; a quote that no later quote closes ends with its line, so that a stray
// quote costs that line and not the rest of the file. `last_quote` is the text's last '"'.
std::string_view next_record(std::string_view text, std::size_t& pos, std::size_t last_quote) {
  bool in_quotes = false;
  std::size_t end = pos;
  while ((end = text.find_first_of("\"\n", end)) != std::string_view::npos) {
    if (text[end] == '"') {
      in_quotes = !in_quotes;
    } else if (!in_quotes || last_quote < end) {
      break;
    }
    ++end;
  }
  std::string_view record =
      text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
  pos = end == std::string_view::npos ? text.size() : end + 1;
  if (end != std::string_view::npos && record.ends_with('\r')) record.remove_suffix(1);
  return record;
}

}  // namespace

std::string CustomDictionaryCSVError::describe() const {
  switch (kind_) {
    case Kind::FileTooLarge:
      return "file is larger than " + std::to_string(limit_ / (1024 * 1024)) + " MB";
    case Kind::NotUtf8:
      return "file is not UTF-8 text";
    case Kind::NoUsableRows:
      return "no usable rows in the file";
    case Kind::TooManyRows:
      return "file holds more than " + std::to_string(limit_) + " entries";
  }
  return {};
}

std::vector<std::string> UserDataCSV::parse_line(std::string_view line) {
  std::vector<std::string> fields;
  std::string field;
  bool in_quotes = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      if (in_quotes && i + 1 < line.size() && line[i + 1] == '"') {
        field.push_back('"');
        ++i;
      } else {
        in_quotes = !in_quotes;
      }
    } else if (c == ',' && !in_quotes) {
      fields.push_back(std::move(field));
      field.clear();
    } else {
      field.push_back(c);
    }
  }
  fields.push_back(std::move(field));
  return fields;
}

std::string UserDataCSV::escape(std::string_view field) {
  if (field.find_first_of(",\"\n") == std::string_view::npos) return std::string(field);
  std::string out = "\"";
  for (char c : field) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::string CustomDictionaryCSV::encode(std::span<const CustomDictionaryRow> rows) {
  std::string out;
  for (const CustomDictionaryRow& row : rows) {
    out += UserDataCSV::escape(row.roman);
    out += ',';
    out += UserDataCSV::escape(row.hanzi);
    out += '\n';
  }
  return out;
}

std::expected<std::vector<CustomDictionaryRow>, CustomDictionaryCSVError>
CustomDictionaryCSV::decode(std::string_view text, std::size_t maximum) {
  // Many editors start UTF-8 files with a byte-order mark; kept, it would begin the first
  // reading and that entry could never be typed.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<CustomDictionaryRow> rows;
  bool any_line = false;
  const std::size_t last_quote = text.rfind('"');
  for (std::size_t pos = 0; pos < text.size();) {
    const std::string_view line = text::trim_white_space(next_record(text, pos, last_quote));
    if (line.empty()) continue;
    any_line = true;
    std::vector<std::string> fields = UserDataCSV::parse_line(line);
    if (fields.size() < 2) continue;
    const std::string_view roman = text::trim_white_space(fields[0]);
    if (roman.empty()) continue;
    // Past the maximum the answer is TooManyRows whatever follows, so no further row is built.
    if (rows.size() == maximum)
      return std::unexpected(CustomDictionaryCSVError::too_many_rows(maximum));
    rows.push_back(CustomDictionaryRow::create(std::string(roman),
                                               std::string(text::trim_white_space(fields[1]))));
  }
  if (any_line && rows.empty()) return std::unexpected(CustomDictionaryCSVError::no_usable_rows());
  custom_dictionary::sort_fresh_ids(rows);
  return rows;
}

std::expected<std::vector<CustomDictionaryRow>, CustomDictionaryCSVError>
CustomDictionaryCSV::decode_bytes(std::string_view bytes, std::size_t maximum) {
  if (bytes.size() > kMaxCsvBytes) {
    return std::unexpected(CustomDictionaryCSVError::file_too_large(kMaxCsvBytes));
  }
  if (!::hoana::text::utf8::is_valid(bytes))
    return std::unexpected(CustomDictionaryCSVError::not_utf8());
  return decode(bytes, maximum);
}

}  // namespace hoana::userdata::csv
