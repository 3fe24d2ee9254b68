// The MOE dictionary (source kautian): entries.csv gives the main collection, the surname and
// place-name appendices and the other appendix types; alternative-readings.csv gives the
// alt_reading subcollection; accent-readings.csv gives one accent subcollection per place,
// for the place readings that differ from every reading entries.csv has for that character.
#pragma once

#include <expected>
#include <vector>

#include "tools/dictbuild/source_entry.h"
#include "tools/dictbuild/source_error.h"

namespace hoana::dictbuild {

std::expected<void, SourceError> read_moe(const NamedText& entries,
                                          const NamedText& alternative_readings,
                                          const NamedText& accent_readings,
                                          std::vector<SourceEntry>& out, LoadLog& log);

}  // namespace hoana::dictbuild
