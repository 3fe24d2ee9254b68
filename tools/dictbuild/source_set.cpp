/*
 * Reads every source file into memory first, then runs the readers over the texts. They append to
 * one entry list and share one log, so the order of the calls fixes the order of the entries. An
 * error at any step returns at once and drops what was gathered so far.
 */
#include "tools/dictbuild/source_set.h"

#include <array>
#include <string>
#include <utility>

#include "tools/dictbuild/example_source.h"
#include "tools/dictbuild/moe_source.h"
#include "tools/dictbuild/word_list_source.h"

namespace hoana::dictbuild {

std::expected<SourceData, SourceError> load_sources(const std::filesystem::path& data_dir,
                                                    CorpusPart corpus_part) {
  // The raw files live only as long as this call; the entries own copies of what they keep.
  std::array<std::string, kSourceFileCount> bytes;
  // Views into bytes, which must therefore outlive every reader call.
  std::array<NamedText, kSourceFileCount> texts;
  // Casting the index to SourceFile relies on the enumerators running from 0 without gaps up to
  // kSourceFileCount.
  for (std::size_t i = 0; i < kSourceFileCount; ++i) {
    std::filesystem::path path = data_dir / to_string(static_cast<SourceFile>(i));
    auto read = read_text_file(path);
    if (!read) return std::unexpected(std::move(read.error()));
    bytes[i] = std::move(*read);
    // The view is taken after the move into bytes[i]; one taken from the string before it could
    // dangle, as moving a short string may copy its characters.
    texts[i] = NamedText{bytes[i], path.string()};
  }
  auto text = [&](SourceFile f) -> const NamedText& { return texts[static_cast<std::size_t>(f)]; };

  SourceData data;
  data.entries.reserve(64 * 1024);
  if (auto r = read_moe(text(SourceFile::MoeEntries), text(SourceFile::MoeAlternativeReadings),
                        text(SourceFile::MoeAccentReadings), data.entries, data.log);
      !r) {
    return std::unexpected(std::move(r.error()));
  }
  if (auto r = read_itaigi(text(SourceFile::Itaigi), data.entries, data.log); !r) {
    return std::unexpected(std::move(r.error()));
  }
  if (auto r = read_plants(text(SourceFile::Plants), data.entries, data.log); !r) {
    return std::unexpected(std::move(r.error()));
  }
  auto corpus = Corpus::parse(text(SourceFile::CorpusHanji), text(SourceFile::CorpusTailo),
                              data.log, corpus_part);
  if (!corpus) return std::unexpected(std::move(corpus.error()));
  data.corpus = std::move(*corpus);
  auto examples = read_examples(text(SourceFile::MoeExamples), data.log);
  if (!examples) return std::unexpected(std::move(examples.error()));
  data.examples = std::move(*examples);
  return data;
}

}  // namespace hoana::dictbuild
