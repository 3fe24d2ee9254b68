#include "tools/dictbuild/example_source.h"

#include <unicode/uchar.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/phonetics/unicode.h"
#include "tools/dictbuild/csv_reader.h"
#include "tools/dictbuild/reading_text.h"

namespace hoana::dictbuild {

namespace {

// A word of a reading is letters (ⁿ included), combining marks and the hyphens between
// syllables; anything else (spaces, ".", "，", quotes) stands between words.
bool is_reading_character(char32_t c) {
  return c == U'-' || u_isalpha(static_cast<UChar32>(c)) ||
         u_charType(static_cast<UChar32>(c)) == U_NON_SPACING_MARK;
}

struct ReadingWord {
  std::string_view text;
  std::size_t syllables = 0;
  bool after_break = false;  // punctuation stood before it
};

std::vector<ReadingWord> reading_words(std::string_view reading) {
  std::vector<ReadingWord> words;
  std::size_t begin = std::string_view::npos;
  bool pending_break = false;
  const auto finish = [&](std::size_t end) {
    const std::string_view text = reading.substr(begin, end - begin);
    std::size_t syllables = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      syllables += text[i] != '-' && (i == 0 || text[i - 1] == '-');
    }
    if (syllables > 0) words.push_back({text, syllables, pending_break});
    pending_break = false;
    begin = std::string_view::npos;
  };
  for (auto [c, offset, length] : phonetics::unicode::code_points(reading)) {
    if (is_reading_character(c)) {
      if (begin == std::string_view::npos) begin = offset;
      continue;
    }
    if (begin != std::string_view::npos) finish(offset);
    if (!u_isUWhiteSpace(static_cast<UChar32>(c))) pending_break = true;
  }
  if (begin != std::string_view::npos) finish(reading.size());
  return words;
}

// The Han characters of a sentence without its punctuation; none when it holds a letter or a
// digit of another script, which no syllable of the reading would match.
std::optional<std::vector<std::string_view>> han_characters(std::string_view sentence) {
  std::vector<std::string_view> characters;
  for (auto [c, offset, length] : phonetics::unicode::code_points(sentence)) {
    const std::string_view character = sentence.substr(offset, length);
    if (reading_text::ideograph_count(character) == 1) {
      characters.push_back(character);
    } else if (u_isalnum(static_cast<UChar32>(c))) {
      return std::nullopt;
    }
  }
  return characters;
}

}  // namespace

std::expected<Corpus, SourceError> read_examples(const NamedText& csv, LoadLog& log) {
  auto reader = CsvReader::open(csv.text, csv.name);
  if (!reader) return std::unexpected(std::move(reader.error()));
  auto han_column = reader->column("例句");
  if (!han_column) return std::unexpected(std::move(han_column.error()));
  auto reading_column = reader->column("例句標音");
  if (!reading_column) return std::unexpected(std::move(reading_column.error()));

  // The aligned examples as the two sides of a corpus, one example a line; "，" keeps words
  // that punctuation parts from becoming a pair.
  std::string han_side, reading_side;
  std::size_t rows = 0;
  while (true) {
    auto more = reader->next();
    if (!more) return std::unexpected(std::move(more.error()));
    if (!*more) break;
    ++rows;
    const std::string_view sentence = reader->field(*han_column);
    const std::string_view reading = reader->field(*reading_column);
    const auto characters = han_characters(sentence);
    const std::vector<ReadingWord> words = reading_words(reading);
    std::size_t syllables = 0;
    for (const ReadingWord& w : words) syllables += w.syllables;
    if (!characters || characters->size() != syllables || syllables == 0) {
      log.note(SourceFile::MoeExamples, reader->line(), OddKind::UnalignedExample, sentence);
      continue;
    }
    std::size_t next = 0;
    for (const ReadingWord& w : words) {
      if (w.after_break) {
        han_side += " ，";
        reading_side += " ，";
      }
      han_side += ' ';
      for (std::size_t i = 0; i < w.syllables; ++i) han_side.append((*characters)[next++]);
      reading_side += ' ';
      reading_side.append(w.text);
    }
    han_side += '\n';
    reading_side += '\n';
  }
  LoadLog scratch;
  auto corpus = Corpus::parse({han_side, csv.name}, {reading_side, csv.name}, scratch);
  if (!corpus) return std::unexpected(std::move(corpus.error()));
  log.rows_read[static_cast<std::size_t>(SourceFile::MoeExamples)] += rows;
  return corpus;
}

}  // namespace hoana::dictbuild
