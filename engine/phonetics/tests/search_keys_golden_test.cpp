// Search keys are stored data: the user-data files keep them and the dictionary lookups match
// them byte for byte. This test pins the keys of every family for a few hundred real readings
// in fixtures/search_keys.golden, so that any change to a key shows up as a diff to approve.
//
// To regenerate after an approved change (readings taken again from data/), run
//   SOWLAN_REGENERATE_GOLDEN=1 build/engine/phonetics/hoana_phonetics_tests
// with --gtest_filter='SearchKeysGolden*'.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/phonetics/api.h"
#include "engine/phonetics/custom_search.h"
#include "engine/phonetics/key_family.h"
#include "engine/phonetics/tests/csv_fields.h"

namespace hoana::phonetics {
namespace {

using key_family::KeyFamily;

constexpr const char* kGolden =
    SOWLAN_SOURCE_DIR "/engine/phonetics/tests/fixtures/search_keys.golden";

// The comparison skips lines that start with #, so each header line must start with it. New
// wording here fails nothing and reaches the fixture only when it is regenerated.
constexpr std::string_view kHeader =
    "# Search keys of real readings. User-data files store these keys and dictionary lookups\n"
    "# match them byte for byte: a diff in this file changes stored data and must be approved\n"
    "# before it is committed. Regenerate with\n"
    "#   SOWLAN_REGENERATE_GOLDEN=1 build/engine/phonetics/hoana_phonetics_tests "
    "--gtest_filter='SearchKeysGolden*'\n"
    "# Readings: every 120th of data/moe-twblg/entries.csv, then the iTaigi readings with er or "
    "or\n"
    "# (data/itaigi/itaigi.csv). One line per key: reading TAB name TAB key, with tab, line feed\n"
    "# and backslash written as \\t, \\n and \\\\. custom lines are family form key, in order.\n";

// A face can hold a tab, as derive_notone keeps it, so raw tabs must stay free to separate the
// fields. The backslash is escaped too, or a backslash followed by t would read back as a tab.
std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      out += c;
    }
  }
  return out;
}

// Undoes escaped(). A backslash before a character other than t or n yields that character, which
// turns two backslashes into one; a lone backslash at the end is kept.
std::string unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[++i];
      out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
    } else {
      out += text[i];
    }
  }
  return out;
}

// (none) gives a missing key a line of its own, so a query that loses or gains its key shows as
// one changed line and the lines after it keep their positions.
std::string query_text(const std::optional<custom_search::CustomSearchKey>& key) {
  if (!key) return "(none)";
  return std::string(key->family) + " " + std::string(key->form) + " " + key->key;
}

// Every key derived from one reading, as the lines of the golden file.
std::string key_lines(const std::string& reading) {
  const std::string poj = api::tl_display_to_poj_display(reading);
  const std::string tps = api::tl_display_to_tps(reading, true);
  // search_key takes text already spelled for its family, while toneless_face takes Tâi-lô for all
  // three and converts it. The order is part of the fixture, because lines are compared by
  // position.
  std::vector<std::pair<std::string, std::string>> keys = {
      {"search_key.tl", key_family::search_key(KeyFamily::Tl, reading)},
      {"search_key.poj", key_family::search_key(KeyFamily::Poj, poj)},
      {"search_key.tps", key_family::search_key(KeyFamily::Tps, tps)},
      {"toneless.tl", key_family::toneless_face(KeyFamily::Tl, reading)},
      {"toneless.poj", key_family::toneless_face(KeyFamily::Poj, reading)},
      {"toneless.tps", key_family::toneless_face(KeyFamily::Tps, reading)},
  };
  for (const auto& key : custom_search::derive_custom_search_keys(reading)) {
    keys.emplace_back("custom", query_text(key));
  }
  // Digits, not marks, make a Latin query toned: tsa1bo gives a num key but Tsa-Bóo a notone one.
  // Numbering the reading first lets this line pin the num form.
  keys.emplace_back("query.tl", query_text(custom_search::derive_custom_query_key(
                                    api::to_tone_number(reading), "tl")));
  keys.emplace_back("query.poj", query_text(custom_search::derive_custom_query_key(poj, "poj")));
  keys.emplace_back("query.tps", query_text(custom_search::derive_custom_query_key(tps, "tps")));
  std::string out;
  for (const auto& [name, key] : keys)
    out += escaped(reading) + "\t" + name + "\t" + escaped(key) + "\n";
  return out;
}

std::vector<std::string> readings_from_data() {
  std::vector<std::string> all;
  std::ifstream moe(SOWLAN_SOURCE_DIR "/data/moe-twblg/entries.csv");
  std::string line;
  std::getline(moe, line);
  while (std::getline(moe, line)) {
    const auto fields = test_data::split_csv(line);
    if (fields.size() < 4) continue;
    for (std::string& r : test_data::alternatives(fields[3])) all.push_back(std::move(r));
  }
  std::vector<std::string> out;
  // The step counts readings, not records: 27001 readings would give 226 samples, indexes 0 to
  // 27000. One reading added near the top of the data shifts the samples after it.
  for (std::size_t i = 0; i < all.size(); i += 120) out.push_back(all[i]);

  std::ifstream itaigi(SOWLAN_SOURCE_DIR "/data/itaigi/itaigi.csv");
  std::getline(itaigi, line);
  std::vector<std::string> with_er;
  while (std::getline(itaigi, line) && with_er.size() < 24) {
    const auto fields = test_data::split_csv(line);
    if (fields.size() < 4) continue;
    for (const std::string& r : test_data::alternatives(fields[3])) {
      // Marks are removed before the search, since ôr does not contain the bytes of or.
      const std::string flat = api::toneless_reading_key(r);
      if (flat.find("er") != std::string::npos || flat.find("or") != std::string::npos) {
        with_er.push_back(r);
      }
    }
  }
  out.insert(out.end(), with_er.begin(), with_er.end());
  // Each reading once: the test finds the readings again as runs of equal first fields.
  std::vector<std::string> unique;
  for (std::string& r : out) {
    // Two equal neighbours would read back as one run and derive only half of their stored lines.
    // The first copy stays, which keeps the sampling order.
    if (std::find(unique.begin(), unique.end(), r) == unique.end()) unique.push_back(std::move(r));
  }
  return unique;
}

std::string golden_text(const std::vector<std::string>& readings) {
  std::string out(kHeader);
  for (const std::string& reading : readings) out += key_lines(reading);
  return out;
}

TEST(SearchKeysGoldenTest, KeysOfRealReadingsNeverChange) {
  // Being set is enough: an empty value or 0 also regenerates.
  if (std::getenv("SOWLAN_REGENERATE_GOLDEN") != nullptr) {
    const std::vector<std::string> readings = readings_from_data();
    // Checked before the file is opened for writing, so unreadable data cannot replace the fixture
    // with a nearly empty one.
    ASSERT_GT(readings.size(), 200u) << "data/moe-twblg/entries.csv unreadable";
    std::ofstream(kGolden, std::ios::binary) << golden_text(readings);
    GTEST_SKIP() << "regenerated " << kGolden;
  }

  std::ifstream in(kGolden, std::ios::binary);
  ASSERT_TRUE(in) << kGolden << " missing";
  std::vector<std::string> readings;
  std::vector<std::string> stored;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.front() == '#') continue;
    stored.push_back(line);
    const std::string reading = unescaped(line.substr(0, line.find('\t')));
    if (readings.empty() || readings.back() != reading) readings.push_back(reading);
  }
  // The readings come from the fixture itself, so an emptied fixture would match what is derived
  // from it; this count makes it fail.
  ASSERT_GT(readings.size(), 200u);

  std::istringstream derived(golden_text(readings));
  std::vector<std::string> now;
  for (std::string line; std::getline(derived, line);) {
    if (!line.empty() && line.front() != '#') now.push_back(line);
  }
  std::size_t shown = 0;
  // Runs to the end of the longer list. A key added or dropped shifts the lines after it, so one
  // cause can give many differences, and the report stops at ten.
  for (std::size_t i = 0; i < stored.size() || i < now.size(); ++i) {
    const std::string was = i < stored.size() ? stored[i] : "(nothing)";
    const std::string is = i < now.size() ? now[i] : "(nothing)";
    if (was == is) continue;
    ADD_FAILURE() << "line " << i + 1 << " of the keys changed\n  stored:  " << was
                  << "\n  derived: " << is;
    if (++shown == 10) break;
  }
}

}  // namespace
}  // namespace hoana::phonetics
