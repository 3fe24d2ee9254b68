// Appending source codes to lexicon answers.
#pragma once

namespace hoana::engine {

class HoanaWord;
class DictionaryFiltersResponse;
enum DictionarySourceCode : int;

// The code is stored as its number, so a number the enum does not name is kept as it is.
void push_sources(HoanaWord& word, DictionarySourceCode code);
void push_enabled_source_codes(DictionaryFiltersResponse& response, DictionarySourceCode code);

}  // namespace hoana::engine
