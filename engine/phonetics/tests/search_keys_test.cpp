/*
 * Checks how a reading becomes the keys that stored words and typed queries are matched by.
 * Normalisation turns marks into digits and removes separators, derivation makes the toneless and
 * abbreviated faces, and the key families put a prefix before a key. Custom search gathers the
 * faces in Tâi-lô, Pe̍h-ōe-jī and phonetic symbols. A stored word gets a list of keys in a fixed
 * order and a query at most one, so both sides must agree on family, form and text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/phonetics/api.h"
#include "engine/phonetics/custom_search.h"
#include "engine/phonetics/derivation.h"
#include "engine/phonetics/key_family.h"
#include "engine/phonetics/normalization.h"

namespace hoana::phonetics {
namespace {

using custom_search::CustomSearchKey;
using key_family::KeyFamily;

// One mark turns numbering on for the whole text: unmarked syllables then get 4 after a stop and 1
// otherwise, so á b gives a2b1. A typed digit does not turn it on, which leaves tsiah bare in
// tsiann5-tsiah.
TEST(NormalizeInputTest, Cases) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"tsi\u00E2nn tsiah", "tsiann5tsiah4"},  // a mark anywhere numbers every syllable
      {"tsiann tsiah", "tsianntsiah"},         // no mark anywhere: stays toneless
      {"tsiann5-tsiah", "tsiann5tsiah"},
      {"chhia\u207F", "chhiann"},  // no ch → ts here
      {"a--b", "ab"},
      {"\u00E1 b", "a2b1"},
      {"\u00E1\tb", "a\tb2"},  // tab is no separator
      {"G\u00CDn-\u00C1", "gin2a2"},
      {"ㆣㄧㄣ\u02CB ㄚ\u02CB", "gin2a2"},  // phonetic symbols read as Tâi-lô
      {"ho\u0358", "hoo"},
      {"\u53F0tsi\u00E2nn", "\u53F0tsiann5"},  // Han characters pass through
      // A mark on o͘ sorts before the dot when decomposed; the dot still spells oo.
      {"h\u00F3\u0358", "hoo2"},
      {"ho\u0358\u0301", "hoo2"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(normalization::normalize_input(c.text), c.expected);
  }
}

TEST(KeyFamilyTest, SearchKeysAndFaces) {
  for (const std::string reading : {"g\u00EDn-\u00E1", "G\u00EDn-\u00E1", "gin2-a2", "gin2 a2"}) {
    SCOPED_TRACE(reading);
    EXPECT_EQ(key_family::search_key(KeyFamily::Tl, reading), "tl:gin2a2");
  }
  EXPECT_EQ(key_family::search_key(KeyFamily::Poj, "ch\u00E1-b\u00F3\u0358"), "poj:cha2boo2");
  // Hyphen, tab and plain space go, but the no-break space stays. The spacing dot U+02D9 becomes
  // the combining U+0307 and ㆳ becomes ㆪ, so either way of typing them meets in one key.
  EXPECT_EQ(key_family::search_key(KeyFamily::Tps, "ㆣㄧㄣ\u02CB-ㄚ\u02CB\tㆷ\u02D9 ㆳ\u00A0ㄚ"),
            "tps:ㆣㄧㄣ\u02CBㄚ\u02CBㆷ\u0307ㆪ\u00A0ㄚ");
  // The input is Tâi-lô whatever the family, and the face carries no prefix.
  EXPECT_EQ(key_family::toneless_face(KeyFamily::Tl, "g\u00EDn-\u00E1"), "gina");
  EXPECT_EQ(key_family::toneless_face(KeyFamily::Poj, "tsa-b\u00F3o"), "chaboo");
  EXPECT_EQ(key_family::toneless_face(KeyFamily::Poj, "tsi\u00E2nn"), "chiann");
  EXPECT_EQ(key_family::toneless_face(KeyFamily::Tps, "tsi\u00E2nn-hah"), "ㄐㄧㆩㄏㄚㆷ");

  EXPECT_EQ(key_family::from_prefix("tl:"), KeyFamily::Tl);
  EXPECT_EQ(key_family::from_prefix("poj:"), KeyFamily::Poj);
  EXPECT_EQ(key_family::from_prefix("tps:"), KeyFamily::Tps);
  // The colon is required and nothing may follow it, so a caller passes the prefix alone, not a
  // whole key.
  for (std::string_view other : {"tl", "hanzi:", "tl-abbrev:", "tl:x", " tl:", ""}) {
    EXPECT_EQ(key_family::from_prefix(other), std::nullopt) << other;
  }
}

TEST(KeyFamilyTest, AbbreviationKeys) {
  EXPECT_EQ(key_family::abbrev_family_key("tl:gin2a2"), "tl-abbrev:gin2a2");
  // The family name is not checked against the known ones: hanzi is accepted here although
  // from_prefix refuses it.
  EXPECT_EQ(key_family::abbrev_family_key("hanzi:x"), "hanzi-abbrev:x");
  EXPECT_EQ(key_family::abbrev_family_key("tl-abbrev:tsb"), std::nullopt);
  EXPECT_EQ(key_family::abbrev_family_key("tsb"), std::nullopt);
  using Split = std::pair<std::string_view, std::string_view>;
  EXPECT_EQ(key_family::split_abbrev_family_key("tl-abbrev:tsb"), (Split{"tl", "tsb"}));
  // The first colon ends the family, so the text after it may hold more colons.
  EXPECT_EQ(key_family::split_abbrev_family_key("tps-abbrev:a:b"), (Split{"tps", "a:b"}));
  EXPECT_EQ(key_family::split_abbrev_family_key("tl:tsb"), std::nullopt);
  EXPECT_EQ(key_family::split_abbrev_family_key("tl:x-abbrev:y"), std::nullopt);  // first colon
  EXPECT_EQ(key_family::split_abbrev_family_key("abbrev:x"), std::nullopt);
}

// An abbreviation joins the initials of the syllables; a syllable without one gives its first
// letter, or ng when it is ng itself. So tshiū-á gives tsh + a, and ng-á khì gives ng + a + kh. A
// tab separates syllables for the abbreviation only.
TEST(DerivationTest, NotoneAndAbbrev) {
  struct Case {
    std::string reading;
    std::string notone;
    std::string abbrev;
  };
  const Case cases[] = {
      {"g\u00EDn", "gin", ""},  // one syllable: no abbreviation
      {"tshi\u016B-\u00E1", "tshiua", "tsha"},
      {"o\u0358-\u00E1", "ooa", "oa"},
      {"Chh\u00F9i-ch\u00EDⁿ", "chhuichinn", "chhch"},
      {"ng-\u00E1 kh\u00EC", "ngakhi", "ngakh"},
      {"o\u0358", "oo", ""},
      {"\u207F", "nn", ""},
      {"a\tb", "a\tb", "ab"},  // tab stays in the toneless face
      {"tsa1-bo2", "tsabo", "tsb"},
      {" - ", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reading);
    EXPECT_EQ(derivation::derive_notone(c.reading), c.notone);
    EXPECT_EQ(api::toneless_reading_key(c.reading), c.notone);
    EXPECT_EQ(derivation::derive_abbrev(c.reading), c.abbrev);
  }
  EXPECT_EQ(derivation::poj_abbrev_from_tl("tsa-b\u00F3o"), "chb");
}

TEST(CustomSearchTest, KeysOfAUserWord) {
  const std::vector<CustomSearchKey> expected = {
      {"tl", "num", "tsa1boo2"},        {"tl", "notone", "tsaboo"},    {"tl", "abbrev", "tsb"},
      {"poj", "num", "cha1boo2"},       {"poj", "notone", "chaboo"},   {"poj", "abbrev", "chb"},
      {"tps", "num", "ㄗㄚㆠㆦ\u02CB"}, {"tps", "notone", "ㄗㄚㆠㆦ"}, {"tps", "abbrev", "ㄗㆠ"},
  };
  // The comparison covers order as well as content. The unmarked tsa gets tone 1 because its
  // neighbour is marked; in phonetic symbols tone 1 has no mark here, so ㄗㄚ stays bare.
  EXPECT_EQ(custom_search::derive_custom_search_keys("tsa-b\u00F3o"), expected);
  // The same word typed in Pe̍h-ōe-jī or in phonetic symbols gets the same keys.
  EXPECT_EQ(custom_search::derive_custom_search_keys("cha-b\u00F3\u0358"), expected);
  EXPECT_EQ(custom_search::derive_custom_search_keys("ㄗㄚ ㆠㆦ\u02CB"), expected);
  EXPECT_TRUE(custom_search::derive_custom_search_keys("").empty());
  // Blank input, the ideographic space U+3000 included, gives no keys rather than keys with empty
  // text.
  EXPECT_TRUE(custom_search::derive_custom_search_keys(" \t\u3000").empty());
}

TEST(CustomSearchTest, OneSyllableAndErVariants) {
  // One syllable: no abbreviation key in any family; or gives ㄜ and then its ㄛ variant.
  const std::vector<CustomSearchKey> expected = {
      {"tl", "num", "or5"},       {"tl", "notone", "or"},     {"poj", "num", "or5"},
      {"poj", "notone", "or"},    {"tps", "num", "ㄜ\u02CA"}, {"tps", "notone", "ㄜ"},
      {"tps", "num", "ㄛ\u02CA"}, {"tps", "notone", "ㄛ"},
  };
  // Eight keys: two faces in each of three families, and two ㄛ variants, which only phonetic
  // symbols get.
  EXPECT_EQ(custom_search::derive_custom_search_keys("\u00F4r"), expected);
  // Twelve keys at most: three faces in each of three families, and three ㄛ variants.
  const auto keys = custom_search::derive_custom_search_keys("\u00F4r-\u00F4r");
  EXPECT_EQ(keys.size(), 12u);
  EXPECT_EQ(keys.back(), (CustomSearchKey{"tps", "abbrev", "ㄛㄛ"}));
}

// The script of the text outranks the mode: symbols give a tps key in tl mode, and Latin letters
// in tps mode give a tl key. A digit, or a tone mark on symbols, selects num; marks on Latin
// letters do not. A typed abbreviation such as tsb comes out as notone, and poj mode does not
// respell, so tsabo keeps its ts.
TEST(CustomSearchTest, QueryKeys) {
  struct Case {
    std::string text;
    std::string mode;
    std::optional<CustomSearchKey> expected;
  };
  const Case cases[] = {
      {"tsa1bo", "tl", CustomSearchKey{"tl", "num", "tsa1bo"}},
      {"tsabo", "POJ", CustomSearchKey{"poj", "notone", "tsabo"}},
      {"tsb", "tl", CustomSearchKey{"tl", "notone", "tsb"}},
      {"Tsa-B\u00F3o", "tps", CustomSearchKey{"tl", "notone", "tsaboo"}},
      {"ㄗㄚ ㆠㆦ\u02CB", "tps", CustomSearchKey{"tps", "num", "ㄗㄚㆠㆦ\u02CB"}},
      {"ㄏㄚㆷ\u02D9\u3000ㆳ", "tl", CustomSearchKey{"tps", "num", "ㄏㄚㆷ\u0307ㆪ"}},
      {"ㄗㄚ-ㆠㆦ", "tl", CustomSearchKey{"tps", "notone", "ㄗㄚㆠㆦ"}},
      {"   ", "tl", std::nullopt},
      {"--", "tl", std::nullopt},  // nothing left of the face
      {"\u53F0 ab", "tl", CustomSearchKey{"tl", "notone", "\u53F0ab"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(custom_search::derive_custom_query_key(c.text, c.mode), c.expected);
  }
}

}  // namespace
}  // namespace hoana::phonetics
