/*
 * Appends codes to the repeated fields of two messages; repeated calls keep duplicates and their
 * order.
 */
#include "protos/lexicon_rows.h"

#include "protos/lexicon.pb.h"

namespace hoana::engine {

void push_sources(HoanaWord& word, DictionarySourceCode code) { word.add_sources(code); }

void push_enabled_source_codes(DictionaryFiltersResponse& response, DictionarySourceCode code) {
  response.add_enabled_source_codes(code);
}

}  // namespace hoana::engine
