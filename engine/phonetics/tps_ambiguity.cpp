/*
 * Maps a typed symbol to its family of initial and final forms through a switch over constant
 * tables. The returned span points into those tables, so it stays valid for the whole run and
 * needs no owner.
 */
#include "engine/phonetics/tps_ambiguity.h"

#include <array>

namespace hoana::phonetics::tps_ambiguity {
namespace {

constexpr std::array<FamilyMember, 2> kP = {{{U'ㄅ', false}, {U'ㆴ', true}}};
constexpr std::array<FamilyMember, 2> kT = {{{U'ㄉ', false}, {U'ㆵ', true}}};
constexpr std::array<FamilyMember, 2> kK = {{{U'ㄍ', false}, {U'ㆻ', true}}};
constexpr std::array<FamilyMember, 2> kH = {{{U'ㄏ', false}, {U'ㆷ', true}}};
constexpr std::array<FamilyMember, 2> kM = {{{U'ㄇ', false}, {U'ㆬ', true}}};
constexpr std::array<FamilyMember, 2> kN = {{{U'ㄋ', false}, {U'ㄣ', true}}};
constexpr std::array<FamilyMember, 3> kNg = {{{U'ㄫ', false}, {U'ㆭ', true}, {U'ㄥ', true}}};

}  // namespace

// Every member of a table needs its own case label here, or typing that member finds no family. ㄫ,
// ㆭ and ㄥ all give the same three entries.
std::optional<std::span<const FamilyMember>> tps_ambiguity_family(char32_t c) {
  switch (c) {
    case U'ㄅ':
    case U'ㆴ':
      return kP;
    case U'ㄉ':
    case U'ㆵ':
      return kT;
    case U'ㄍ':
    case U'ㆻ':
      return kK;
    case U'ㄏ':
    case U'ㆷ':
      return kH;
    case U'ㄇ':
    case U'ㆬ':
      return kM;
    case U'ㄋ':
    case U'ㄣ':
      return kN;
    case U'ㄫ':
    case U'ㆭ':
    case U'ㄥ':
      return kNg;
    default:
      return std::nullopt;
  }
}

}  // namespace hoana::phonetics::tps_ambiguity
