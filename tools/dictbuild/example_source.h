// The example sentences of the MOE dictionary ("moe-twblg/examples.csv"), read as a second
// corpus: everyday speech, of which the news corpus has little (我 and 你 are rare in news).
// 例句 is Han text without spaces, 例句標音 its Tâi-lô with the words apart and the syllables of
// a word joined by hyphens; an example with as many syllables as Han characters is split into
// words the way its reading is. Only word counts are taken from it.
#pragma once

#include <expected>

#include "tools/dictbuild/corpus.h"
#include "tools/dictbuild/source_entry.h"
#include "tools/dictbuild/source_error.h"

namespace hoana::dictbuild {

// The words of the aligned examples with their readings in tone marks, as a Corpus; an
// example that does not align is noted (UnalignedExample) and skipped.
std::expected<Corpus, SourceError> read_examples(const NamedText& csv, LoadLog& log);

}  // namespace hoana::dictbuild
