// The two word lists that share one layout (DictWordID, KipUnicode, a Han-character column):
// iTaigi (source ihoana) and the plant names (source sitbut).
#pragma once

#include <expected>
#include <vector>

#include "tools/dictbuild/source_entry.h"
#include "tools/dictbuild/source_error.h"

namespace hoana::dictbuild {

// HanLoTaibunKip and KipUnicode. A "/" in both columns with as many parts on each side pairs
// the parts one to one.
std::expected<void, SourceError> read_itaigi(const NamedText& text, std::vector<SourceEntry>& out,
                                             LoadLog& log);

// HanLoTaibunPoj and KipUnicode. "、" separates several ways of writing the same name; one
// with "？" (a character the list could not print) is dropped, and a name left with none
// keeps its reading without Han characters.
std::expected<void, SourceError> read_plants(const NamedText& text, std::vector<SourceEntry>& out,
                                             LoadLog& log);

}  // namespace hoana::dictbuild
