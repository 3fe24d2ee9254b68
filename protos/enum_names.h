// Enum values read back from their stored text names.
#pragma once

#include <optional>
#include <string_view>

namespace hoana::engine {

enum DictionarySourceCode : int;
enum CustomDictionaryRefusal : int;

// Exact, case-sensitive match of the whole text against the names "DICT_SOURCE_…".
std::optional<DictionarySourceCode> dictionary_source_code_from_str_name(std::string_view name);

// Exact, case-sensitive match of the whole text against the names "CUSTOM_DICTIONARY_REFUSAL_…".
std::optional<CustomDictionaryRefusal> custom_dictionary_refusal_from_str_name(
    std::string_view name);

}  // namespace hoana::engine
