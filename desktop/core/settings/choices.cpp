/*
 * Translates setting values to and from their stored texts by scanning one small constant table
 * per type. The macro at the end defines the `ChoiceTexts` members that the header declares:
 * `from_raw` searches a table by text and `stored_name` searches the same table by value. Both
 * stop at the first match, and the texts within a table are distinct, so row order matters only
 * for writing.
 */
#include "desktop/core/settings/choices.h"

#include <array>
#include <utility>

namespace hoana::desktop_core::settings::choices {
namespace {

// The names view string literals, so a view that `stored_name` returns stays valid for the whole
// run.
template <typename T, std::size_t N>
using TextTable = std::array<std::pair<std::string_view, T>, N>;

// The first row naming a value is the text written for it; later rows are older spellings.
template <typename T, std::size_t N>
std::optional<T> find_value(const TextTable<T, N>& table, std::string_view text) {
  for (const auto& [name, value] : table) {
    if (name == text) return value;
  }
  return std::nullopt;
}
template <typename T, std::size_t N>
std::string_view find_name(const TextTable<T, N>& table, T value) {
  // Size20 stops at "20" before reaching "medium", so a setting read from "medium" is written as
  // "20".
  for (const auto& [name, v] : table) {
    if (v == value) return name;
  }
  // Reached only by a value without a row, so a new enumerator needs a row here as well.
  return {};
}

// The count must equal the number of rows: with a larger one, the array would end in rows pairing
// an empty text with the enumerator numbered 0.
constexpr TextTable<InputMode, 3> kInputModes{
    {{"tl", InputMode::TaiLo}, {"poj", InputMode::Poj}, {"tps", InputMode::Tps}}};
constexpr TextTable<ToneInputScheme, 2> kToneSchemes{
    {{"standard", ToneInputScheme::Standard}, {"telex", ToneInputScheme::Telex}}};
constexpr TextTable<CandidateDisplayChoice, 3> kDisplays{
    {{"sideBySide", CandidateDisplayChoice::SideBySide},
     {"romanOnly", CandidateDisplayChoice::RomanOnly},
     {"combined", CandidateDisplayChoice::Combined}}};
constexpr TextTable<SyllableSeparatorChoice, 3> kSeparators{
    {{"hyphen", SyllableSeparatorChoice::Hyphen},
     {"space", SyllableSeparatorChoice::Space},
     {"none", SyllableSeparatorChoice::None}}};
// "expandable" is read as Vertical but not written, since "vertical" stands before it.
constexpr TextTable<CandidateLayoutChoice, 3> kLayouts{
    {{"horizontal", CandidateLayoutChoice::Horizontal},
     {"vertical", CandidateLayoutChoice::Vertical},
     {"expandable", CandidateLayoutChoice::Vertical}}};
constexpr TextTable<CandidateSizeChoice, 8> kSizes{{{"13", CandidateSizeChoice::Size13},
                                                    {"15", CandidateSizeChoice::Size15},
                                                    {"17", CandidateSizeChoice::Size17},
                                                    {"20", CandidateSizeChoice::Size20},
                                                    {"23", CandidateSizeChoice::Size23},
                                                    {"small", CandidateSizeChoice::Size15},
                                                    {"medium", CandidateSizeChoice::Size20},
                                                    {"large", CandidateSizeChoice::Size23}}};

}  // namespace

// A new choice type needs a line in this list and in the header's; declared there only, its
// members would fail to link.
#define HOANA_CHOICE_TEXTS(Type, table)                                    \
  std::optional<Type> ChoiceTexts<Type>::from_raw(std::string_view text) { \
    return find_value(table, text);                                        \
  }                                                                        \
  std::string_view ChoiceTexts<Type>::stored_name(Type value) { return find_name(table, value); }
HOANA_CHOICE_TEXTS(InputMode, kInputModes)
HOANA_CHOICE_TEXTS(ToneInputScheme, kToneSchemes)
HOANA_CHOICE_TEXTS(CandidateDisplayChoice, kDisplays)
HOANA_CHOICE_TEXTS(SyllableSeparatorChoice, kSeparators)
HOANA_CHOICE_TEXTS(CandidateLayoutChoice, kLayouts)
HOANA_CHOICE_TEXTS(CandidateSizeChoice, kSizes)
#undef HOANA_CHOICE_TEXTS

}  // namespace hoana::desktop_core::settings::choices
