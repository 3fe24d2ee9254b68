// The Tâi-lô syllable inventory and the tone numbers with the combining marks that write them.
// Rows are kept in their listed order; membership and tone lookups are constant-time.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace hoana::phonetics::tables {

// The empty string is the zero initial.
inline constexpr std::array<std::string_view, 18> TL_INITIALS = {
    "p", "ph", "m", "b", "t", "th", "n", "l", "k", "kh", "ng", "g", "ts", "tsh", "s", "j", "h", ""};

inline constexpr std::array<std::string_view, 124> TL_FINALS = {
    "a",      "ah",    "ap",   "at",    "ak",   "ann",  "annh",  "am",     "an",    "ang",  "e",
    "eh",     "enn",   "ennh", "i",     "ih",   "ip",   "it",    "ik",     "inn",   "innh", "im",
    "in",     "ing",   "o",    "oh",    "oo",   "ooh",  "op",    "ok",     "om",    "ong",  "onn",
    "onnh",   "u",     "uh",   "ut",    "un",   "ai",   "aih",   "ainn",   "ainnh", "au",   "auh",
    "aunn",   "aunnh", "ia",   "iah",   "iap",  "iat",  "iak",   "iam",    "ian",   "iang", "iann",
    "iannh",  "io",    "ioh",  "iok",   "iong", "ionn", "iu",    "iuh",    "iut",   "iunn", "iunnh",
    "ua",     "uah",   "uat",  "uak",   "uan",  "uann", "uannh", "ue",     "ueh",   "uenn", "uennh",
    "ui",     "uih",   "uinn", "uinnh", "iau",  "iauh", "iaunn", "iaunnh", "uai",   "uaih", "uainn",
    "uainnh", "m",     "mh",   "ng",    "ngh",  "ioo",  "iooh",  "iai",    "iaih",  "er",   "erh",
    "erk",    "erm",   "ere",  "ereh",  "eng",  "ir",   "irh",   "irp",    "irt",   "irk",  "irm",
    "irn",    "irng",  "iri",  "irinn", "ie",   "or",   "orh",   "ior",    "iorh",  "uang", "oi",
    "oih",    "ee",    "eeh"};

struct InitialSpelling {
  std::string_view tl;
  std::string_view poj;
};
// Initials that Pe̍h-ōe-jī writes differently; every other initial is shared.
inline constexpr std::array<InitialSpelling, 2> POJ_INITIAL_FROM_TL = {
    {{"ts", "ch"}, {"tsh", "chh"}}};

struct CombiningTone {
  char32_t mark;
  std::string_view tone;
};
// The recognised tone diacritics; the ninth tone has one mark in each romanisation.
inline constexpr std::array<CombiningTone, 8> COMBINING_TO_TONE_NUM = {{
    {U'\u0301', "2"},
    {U'\u0300', "3"},
    {U'\u0302', "5"},
    {U'\u030C', "6"},
    {U'\u0304', "7"},
    {U'\u030D', "8"},
    {U'\u0306', "9"},
    {U'\u030B', "9"},
}};

struct ToneCombining {
  std::string_view tone;
  std::string_view mark;  // UTF-8, empty for the unmarked tones 1 and 4
};
inline constexpr std::array<ToneCombining, 9> TONE_NUM_TO_COMBINING = {{
    {"1", ""},
    {"2", "\u0301"},
    {"3", "\u0300"},
    {"4", ""},
    {"5", "\u0302"},
    {"6", "\u030C"},
    {"7", "\u0304"},
    {"8", "\u030D"},
    {"9", "\u0306"},
}};

bool is_tl_initial(std::string_view text);
bool is_tl_final(std::string_view text);
// The Pe̍h-ōe-jī spelling of a Tâi-lô initial when it differs.
std::optional<std::string_view> poj_initial_from_tl(std::string_view initial);

// The tone of a combining mark, or none when the code point is not a tone mark.
std::optional<std::string_view> tone_of_combining(char32_t mark);
// The TONE_NUM_TO_COMBINING entry of a tone string; empty for a string that is not a key.
std::string_view combining_of_tone(std::string_view tone);

// Tâi-lô writes the ninth tone with the double acute, Pe̍h-ōe-jī with the breve.
std::string_view tl_tone_mark(std::string_view tone);
std::string_view poj_tone_mark(std::string_view tone);

}  // namespace hoana::phonetics::tables
