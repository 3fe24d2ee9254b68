// Every source under a data directory, read in one go: the dictionary entries of kautian,
// ihoana and sitbut (in that order, each in file order), the corpus counts, the counts of the
// MOE example sentences and the load log.
#pragma once

#include <expected>
#include <filesystem>
#include <vector>

#include "tools/dictbuild/corpus.h"
#include "tools/dictbuild/source_entry.h"
#include "tools/dictbuild/source_error.h"

namespace hoana::dictbuild {

struct SourceData {
  std::vector<SourceEntry> entries;
  Corpus corpus;
  Corpus examples;  // the MOE example sentences, for word counts only
  LoadLog log;
};

// Reads the files of SourceFile below data_dir (moe-twblg/entries.csv and so on). The first
// malformed file ends the load with its error.
// Only the part of the corpus named is counted.
std::expected<SourceData, SourceError> load_sources(const std::filesystem::path& data_dir,
                                                    CorpusPart corpus_part = CorpusPart::Whole);

}  // namespace hoana::dictbuild
