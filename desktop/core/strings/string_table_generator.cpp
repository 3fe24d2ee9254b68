// Build-time generator of the UI string table: reads the key list and the texts file, refuses
// any row that is missing, repeated, out of order or has an empty text, and writes a C++ source
// of constant arrays. Run by the build; a refusal stops the build with the file and line.
//
//   hoana-string-table-generator KEYS.def TEXTS.tsv OUTPUT.cpp
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/utf8.h"

namespace {

// The text columns have to follow DisplayLanguage from Hanji = 1 to English = 5, because the
// generated lookup takes the language's value minus one as the table number.
constexpr std::size_t kLanguages = 5;  // Hanji, Tâi-lô, Pe̍h-ōe-jī, Japanese, English

// One accepted line of the texts file; the texts are in column order, so texts[0] is Hanji.
struct Row {
  std::string key;
  std::vector<std::string> texts;
};

// An empty message means that nothing has failed; main relies on this after read_keys, which
// returns only the keys.
struct Failure {
  std::string message;
};

// Reads in binary mode so that the bytes arrive unchanged, and answers false when the file cannot
// be opened. An empty file gives an empty text, which main later refuses for having no keys.
bool read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return true;
}

// Gives at least one piece, even for an empty text, so fields.front() is valid in read_rows. Empty
// pieces are kept: "a", tab, tab, "b" gives three, which lets an empty column be reported. The
// pieces are views and need the text to outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    pieces.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

// The key names, one STRING_KEY(name) line each, in enumeration order.
std::vector<std::string> read_keys(std::string_view text, Failure& failure) {
  std::vector<std::string> keys;
  for (std::string_view line : split(text, '\n')) {
    constexpr std::string_view kOpen = "STRING_KEY(";
    // Only lines that start with the macro count; an indented one is passed over like a comment.
    if (!line.starts_with(kOpen)) continue;
    const std::size_t close = line.find(')');
    if (close == std::string_view::npos) {
      failure.message = "key list: unclosed STRING_KEY( line";
      return {};
    }
    keys.emplace_back(line.substr(kOpen.size(), close - kOpen.size()));
  }
  return keys;
}

// Rows of the texts file: the key, then one text per language, separated by tabs. Blank lines
// and lines starting with "#" are notes for the translators.
bool read_rows(const std::string& path, std::string_view text, const std::vector<std::string>& keys,
               std::vector<Row>& rows, Failure& failure) {
  // Some editors start a UTF-8 file with a byte-order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // A key's place in the list, which is also its enumerator value.
  std::map<std::string, std::size_t, std::less<>> position;
  for (std::size_t i = 0; i < keys.size(); ++i) position.emplace(keys[i], i);
  std::map<std::string, std::size_t, std::less<>> seen_on_line;
  std::size_t line_number = 0;
  // Returns false so that a check can report and leave in one statement.
  const auto fail = [&](const std::string& message) {
    failure.message = path + ":" + std::to_string(line_number) + ": " + message;
    return false;
  };
  for (std::string_view line : split(text, '\n')) {
    ++line_number;
    // Accepts files with CRLF line ends; otherwise the carriage return would count as part of the
    // last text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (!hoana::text::utf8::is_valid(line)) return fail("the row is not valid UTF-8");
    const std::vector<std::string_view> fields = split(line, '\t');
    const std::string key(fields.front());
    if (fields.size() != kLanguages + 1) {
      return fail(key + " has " + std::to_string(fields.size() - 1) + " texts, not " +
                  std::to_string(kLanguages));
    }
    const auto known = position.find(key);
    if (known == position.end()) return fail("unknown key " + key);
    // Comes before the order test, which a repeated key would fail too, with a less useful
    // message. It also keeps keys[rows.size()] below in range: once all rows are in, any known key
    // has been seen and is refused here.
    if (const auto earlier = seen_on_line.find(key); earlier != seen_on_line.end()) {
      return fail(key + " is repeated (first on line " + std::to_string(earlier->second) + ")");
    }
    // The number of rows accepted so far is the index of the key that is due. Order matters
    // because the generated table is indexed by the enumerator's value.
    if (known->second != rows.size()) {
      return fail(key + " is out of order: expected " + keys[rows.size()]);
    }
    seen_on_line.emplace(key, line_number);
    Row row{key, {}};
    for (std::size_t language = 0; language < kLanguages; ++language) {
      const std::string_view field = fields[language + 1];
      if (field.empty())
        return fail(key + " has an empty text in column " + std::to_string(language + 2));
      // The generated Entry stores the length in 16 bits.
      if (field.size() > 0xFFFF) return fail(key + " has a text longer than 65535 bytes");
      for (const char c : field) {
        // literal() would copy a control character unescaped into the generated source.
        if (static_cast<unsigned char>(c) < 0x20) return fail(key + " has a control character");
      }
      row.texts.emplace_back(field);
    }
    rows.push_back(std::move(row));
  }
  // The accepted rows match the start of the key list, so the first missing key is the one at this
  // index.
  if (rows.size() < keys.size()) {
    failure.message = path + ": missing row for " + keys[rows.size()];
    return false;
  }
  return true;
}

// A C++ string literal; octal escapes never swallow the digits that follow them.
std::string literal(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes outside ASCII become three octal digits, for example 0xE5 becomes \345, so the output
    // does not depend on the compiler's source encoding. The question mark is escaped to rule out
    // trigraphs. Four characters and the terminator fill the buffer.
    if (byte >= 0x80 || c == '"' || c == '\\' || c == '?') {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Writes one table per language with the rows in key order, then the lookup function that reads
// them.
std::string generate(const std::vector<Row>& rows) {
  std::string out =
      "// Generated from desktop/core/strings/texts.tsv by hoana-string-table-generator.\n"
      "#include \"desktop/core/strings/generated.h\"\n\n"
      "namespace hoana::desktop_core::strings::generated {\nnamespace {\n\n"
      "struct Entry {\n  const char* text;\n  std::uint16_t length;\n};\n\n"
      "constexpr Entry kTables[" +
      std::to_string(kLanguages) + "][kStringKeyCount] = {\n";
  for (std::size_t language = 0; language < kLanguages; ++language) {
    out += "  {\n";
    for (const Row& row : rows) {
      const std::string& text = row.texts[language];
      // The length counts the bytes of the text itself, not of its longer escaped form.
      out += "    {" + literal(text) + ", " + std::to_string(text.size()) + "},\n";
    }
    out += "  },\n";
  }
  // In the generated lookup Automatic, value 0, fails the range test and gives none, while Hanji,
  // value 1, reads kTables[0].
  out +=
      "};\n\n}  // namespace\n\n"
      "std::optional<std::string_view> lookup(DisplayLanguage language, StringKey key) {\n"
      "  const auto table = static_cast<std::size_t>(language);\n"
      "  if (table < 1 || table > " +
      std::to_string(kLanguages) +
      ") return std::nullopt;\n"
      "  const Entry& entry = kTables[table - 1][static_cast<std::size_t>(key)];\n"
      "  if (entry.length == 0) return std::nullopt;\n"
      "  return std::string_view(entry.text, entry.length);\n}\n\n"
      "}  // namespace hoana::desktop_core::strings::generated\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // A wrong call exits with 2, a refused or unreadable input or a failed write with 1.
  if (argc != 4) {
    std::cerr << "usage: hoana-string-table-generator KEYS.def TEXTS.tsv OUTPUT.cpp\n";
    return 2;
  }
  const std::string keys_path = argv[1], texts_path = argv[2], output_path = argv[3];
  std::string keys_text, texts;
  if (!read_file(keys_path, keys_text) || !read_file(texts_path, texts)) {
    std::cerr << "hoana-string-table-generator: cannot read " << keys_path << " or " << texts_path
              << "\n";
    return 1;
  }
  Failure failure;
  const std::vector<std::string> keys = read_keys(keys_text, failure);
  std::vector<Row> rows;
  // Keeps a message read_keys has already set, since it returns no keys in that case too.
  if (keys.empty() && failure.message.empty()) failure.message = keys_path + ": no keys";
  if (!failure.message.empty() || !read_rows(texts_path, texts, keys, rows, failure)) {
    std::cerr << "hoana-string-table-generator: " << failure.message << "\n";
    return 1;
  }
  // Written whole or not at all, so a refused table never leaves a stale output behind.
  const std::string tmp_path = output_path + ".tmp";
  {
    // The inner block closes the stream before the file is renamed.
    std::ofstream out(tmp_path, std::ios::binary | std::ios::trunc);
    out << generate(rows);
    if (!out) {
      std::cerr << "hoana-string-table-generator: cannot write " << tmp_path << "\n";
      return 1;
    }
  }
  if (std::rename(tmp_path.c_str(), output_path.c_str()) != 0) {
    std::cerr << "hoana-string-table-generator: cannot write " << output_path << "\n";
    return 1;
  }
  return 0;
}
