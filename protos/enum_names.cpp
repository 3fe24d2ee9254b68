#include "protos/enum_names.h"

#include <string>

#include "protos/common.pb.h"
#include "protos/userdata.pb.h"

namespace hoana::engine {

// The generated parsers look the name up in the descriptor, which is exact and case-sensitive.
std::optional<DictionarySourceCode> dictionary_source_code_from_str_name(std::string_view name) {
  DictionarySourceCode value{};
  if (!DictionarySourceCode_Parse(std::string(name), &value)) return std::nullopt;
  return value;
}

std::optional<CustomDictionaryRefusal> custom_dictionary_refusal_from_str_name(
    std::string_view name) {
  CustomDictionaryRefusal value{};
  if (!CustomDictionaryRefusal_Parse(std::string(name), &value)) return std::nullopt;
  return value;
}

}  // namespace hoana::engine
