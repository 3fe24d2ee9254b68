#include "engine/userdata/custom/custom_dictionary_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "engine/phonetics/custom_search.h"
#include "engine/userdata/custom/custom_dictionary_sql.h"
#include "engine/userdata/custom/like_patterns.h"
#include "engine/userdata/custom/stored_keys.h"
#include "engine/userdata/custom/tests/custom_dictionary_store_fixture.h"
#include "engine/userdata/table_jobs.h"

namespace hoana::userdata::custom_dictionary {
namespace {

using phonetics::custom_search::derive_custom_query_key;
using testing::StoreTest;

std::vector<std::string> romans(const std::vector<CustomDictionaryRow>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row.roman);
  return out;
}

CustomDictionaryRow row_at(std::string id, std::string roman, std::string hanzi,
                           std::string updated_at) {
  CustomDictionaryRow row =
      CustomDictionaryRow::with_id(std::move(id), std::move(roman), std::move(hanzi));
  row.created_at = row.updated_at = std::move(updated_at);
  return row;
}

TEST_F(StoreTest, SavesReadingsWithToneMarksAndFindsThemByTheirKeys) {
  auto store = open_store();
  EXPECT_TRUE(store->keystroke_rows({"tl", "notone", "tai"}, 20).empty());
  ASSERT_TRUE(store->upsert(CustomDictionaryRow::with_id("A", "tai5-gi2", "台語")));
  auto stored = store->row("A");
  ASSERT_TRUE(stored && *stored);
  EXPECT_EQ((*stored)->roman, "tâi-gí");

  struct Case {
    std::string typed;
    std::string mode;
    bool found;
  };
  const Case cases[] = {
      {"taigi", "tl", true}, {"tai", "tl", true},    {"TAI", "tl", true},  {"tai5", "tl", true},
      {"tg", "tl", true},    {"t", "tl", true},      {"t%", "tl", false},  {"t_i", "tl", false},
      {"gi", "tl", false},   {"taigi", "poj", true}, {"ㄉㄞ", "tl", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed + " " + c.mode);
    auto key = derive_custom_query_key(c.typed, c.mode);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(store->keystroke_rows(*key, 20).size(), c.found ? 1u : 0u);
    EXPECT_EQ(store->rows_matching(*key, 20).size(), c.found ? 1u : 0u);
  }
}

TEST_F(StoreTest, KeystrokeRowsMatchAbbreviationsExactlyAndRankByShortestKey) {
  auto store = open_store();
  ASSERT_TRUE(store->upsert(CustomDictionaryRow::with_id("B", "tâi-gí", "台語")));
  ASSERT_TRUE(store->upsert(CustomDictionaryRow::with_id("A", "tâi", "台")));
  ASSERT_TRUE(store->upsert(CustomDictionaryRow::with_id("C", "tâi-gí-bûn", "台語文")));
  ASSERT_TRUE(store->upsert(CustomDictionaryRow::with_id("D", "tâi", "抬")));

  // Shortest key first, then the reading, then the identifier.
  EXPECT_EQ(romans(store->keystroke_rows({"tl", "notone", "tai"}, 20)),
            (std::vector<std::string>{"tâi", "tâi", "tâi-gí", "tâi-gí-bûn"}));
  auto first = store->keystroke_rows({"tl", "notone", "tai"}, 20);
  EXPECT_EQ(first[0].id, "A");
  EXPECT_EQ(first[1].id, "D");
  // The limit cuts after ranking.
  EXPECT_EQ(romans(store->keystroke_rows({"tl", "notone", "tai"}, 3)),
            (std::vector<std::string>{"tâi", "tâi", "tâi-gí"}));
  // "tg" is the abbreviation of tâi-gí only; "tgb" of tâi-gí-bûn; abbreviations never by prefix.
  EXPECT_EQ(romans(store->keystroke_rows({"tl", "notone", "tg"}, 20)),
            (std::vector<std::string>{"tâi-gí"}));
  EXPECT_EQ(romans(store->keystroke_rows({"tl", "notone", "tgb"}, 20)),
            (std::vector<std::string>{"tâi-gí-bûn"}));
  // The settings search finds abbreviations by prefix, ordered by reading alone.
  EXPECT_EQ(romans(store->rows_matching({"tl", "notone", "tg"}, 20)),
            (std::vector<std::string>{"tâi-gí", "tâi-gí-bûn"}));
  EXPECT_EQ(store->rows_matching({"tl", "notone", "tai"}, 2).size(), 2u);
}

// Texts that begin no stored key are answered from the keys kept in memory: a word another
// program stores must still be found at the next read, by prefix and by abbreviation, and one it
// deletes no longer.
TEST_F(StoreTest, KeystrokeRowsSeeWhatAnotherProgramStoresAtTheNextRead) {
  for (const database::JournalMode journal :
       {database::JournalMode::Wal, database::JournalMode::Delete}) {
    SCOPED_TRACE(journal == database::JournalMode::Wal ? "wal" : "delete");
    std::filesystem::remove(file());
    auto typing = open_store(30000, journal);
    ASSERT_TRUE(typing->upsert(CustomDictionaryRow::with_id("A", "tâi", "台")));
    const CustomSearchKey prefix{"tl", "notone", "tsia"};
    const CustomSearchKey abbreviation{"tl", "notone", "tsp"};
    EXPECT_TRUE(typing->keystroke_rows(prefix, 20).empty());
    EXPECT_TRUE(typing->keystroke_rows(abbreviation, 20).empty());
    {
      auto other = open_store(30000, journal);
      ASSERT_TRUE(other->upsert(CustomDictionaryRow::with_id("B", "tsia̍h-pn̄g", "食飯")));
    }
    EXPECT_EQ(romans(typing->keystroke_rows(prefix, 20)), (std::vector<std::string>{"tsia̍h-pn̄g"}));
    EXPECT_EQ(romans(typing->keystroke_rows(abbreviation, 20)),
              (std::vector<std::string>{"tsia̍h-pn̄g"}));
    {
      auto other = open_store(30000, journal);
      ASSERT_TRUE(other->delete_entry("B"));
    }
    EXPECT_TRUE(typing->keystroke_rows(prefix, 20).empty());
    EXPECT_EQ(typing->keystroke_rows({"tl", "notone", "ta"}, 20).size(), 1u);
  }
}

// The packed keys answer as a search of the plain list would: keys in any order, repeated, in
// several families and forms, a prefix running past a key's end or between two keys.
TEST(StoredKeysTest, AnswersAsASearchOfEveryKey) {
  const std::vector<std::array<std::string, 3>> keys = {
      {"tl", "num", "tsiah8png7"}, {"tl", "abbrev", "tp"},      {"poj", "num", "chiah8png7"},
      {"tl", "num", "tai5gi2"},    {"tl", "num", "tsiah8png7"}, {"tl", "notone", "tsiahpng"},
      {"tl", "num", "tai5"},       {"tl", "abbrev", "tg"},      {"tl", "num", "\xc3\xa2"}};
  StoredKeys stored;
  stored.add_entry("E", "e", "e");
  for (const auto& key : keys) stored.add(key[0], key[1], key[2], "E");
  stored.finish();
  EXPECT_EQ(stored.size(), 8u);
  const std::vector<std::array<std::string, 3>> asked = {
      {"tl", "num", "tsiah"}, {"tl", "num", "tai5gi2x"}, {"tl", "num", "tai5g"},
      {"tl", "num", "t"},     {"tl", "num", "tb"},       {"tl", "num", ""},
      {"tl", "num", "\xc3"},  {"poj", "num", "tsiah"},   {"tl", "abbrev", "tp"},
      {"tl", "abbrev", "t"},  {"tps", "num", "t"},       {"tl", "notone", "tsiahpngg"}};
  for (const auto& [family, form, text] : asked) {
    SCOPED_TRACE(family + " " + form + " " + text);
    bool begins = false;
    bool equal = false;
    for (const auto& key : keys) {
      if (key[0] != family || key[1] != form) continue;
      begins = begins || key[2].starts_with(text);
      equal = equal || key[2] == text;
    }
    EXPECT_EQ(stored.any_beginning(family, form, text), begins);
    EXPECT_EQ(stored.contains(family, form, text), equal);
  }
}

// A dictionary with more keys than a plain list would keep: every typed text's rows are those
// the file holds under its keys, as counted by SQL.
TEST_F(StoreTest, KeystrokeRowsOfAFullDictionaryAreTheFilesRows) {
  const std::vector<std::string> syllables = {"sa", "bu", "ki", "to", "li", "pe", "ho", "gu"};
  std::vector<CustomDictionaryRow> rows;
  for (std::size_t i = 0; i < 4096; ++i) {
    std::string reading;
    for (std::size_t place = 0, rest = i; place < 2; ++place, rest /= 64) {
      if (place > 0) reading += "-";
      reading += syllables[rest % 8] + std::to_string(1 + rest / 8 % 8);
    }
    rows.push_back(CustomDictionaryRow::create(reading, "字" + std::to_string(i)));
  }
  // Words of one syllable, whose shorter keys rank them first.
  for (std::size_t i = 0; i < 64; ++i) {
    rows.push_back(CustomDictionaryRow::create(syllables[i % 8] + std::to_string(1 + i / 8),
                                               "單" + std::to_string(i)));
  }
  auto store = open_store();
  ASSERT_TRUE(store->import_until_full(rows));
  ASSERT_GT(query("SELECT COUNT(*) FROM custom_search_key"), 32768);
  // First while the keys are read off the key, then from the keys kept.
  for (const bool warmed : {false, true}) {
    if (warmed) store->warm_reads();
    for (const std::string typed :
         {"sa", "sa1bu", "sabu", "sb", "s", "gu8gu8", "gu8gu", "sx", "zz", "sbk", "pgu"}) {
      SCOPED_TRACE(typed + (warmed ? " warmed" : ""));
      const auto key = derive_custom_query_key(typed, "tl");
      ASSERT_TRUE(key.has_value());
      const std::string k(key->key);
      const std::int64_t expected =
          query("SELECT COUNT(DISTINCT entry_id) FROM custom_search_key WHERE family = '" +
                std::string(key->family) + "' AND ((form = '" + std::string(key->form) +
                "' AND substr(key, 1, " + std::to_string(k.size()) + ") = '" + k +
                "') OR (form = 'abbrev' AND key = '" + k + "'))");
      EXPECT_EQ(static_cast<std::int64_t>(store->keystroke_rows(*key, 10000).size()), expected);
      // The first rows in the order the list takes them (shortest key in characters, then by
      // reading and id), each with its Han text and id.
      const std::vector<std::string> first = userdata::testing::texts(
          file(),
          "SELECT d.roman || '|' || d.hanzi || '|' || d.id FROM custom_dictionary d JOIN (SELECT "
          "entry_id, MIN(length(key)) AS n"
          " FROM custom_search_key WHERE family = '" +
              std::string(key->family) + "' AND ((form = '" + std::string(key->form) +
              "' AND substr(key, 1, " + std::to_string(k.size()) + ") = '" + k +
              "') OR (form = 'abbrev' AND key = '" + k +
              "')) GROUP BY entry_id) h ON h.entry_id = d.id ORDER BY h.n, d.roman, d.id LIMIT 20");
      std::vector<std::string> listed;
      for (const CustomDictionaryRow& row : store->keystroke_rows(*key, 20)) {
        EXPECT_TRUE(row.created_at.empty() && row.updated_at.empty());
        listed.push_back(row.roman + "|" + row.hanzi + "|" + row.id);
      }
      EXPECT_EQ(listed, first);
    }
  }
}

TEST_F(StoreTest, RefusesUnsearchableReadingsAndNewEntriesBeyondTheMaximum) {
  auto store = open_store(3);
  for (const std::string reading : {"-", "", "   "}) {
    auto saved = store->upsert(CustomDictionaryRow::create(reading, "字"));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind(), CustomDictionaryError::Kind::Unsearchable);
  }
  EXPECT_EQ(store->upsert(CustomDictionaryRow::create("-", "字")).error().describe(),
            "could not derive search keys for -");
  for (const char* id : {"1", "2", "3"}) {
    ASSERT_TRUE(store->upsert(CustomDictionaryRow::with_id(id, "tâi", id)));
  }
  auto full = store->upsert(CustomDictionaryRow::create("gí", "語"));
  ASSERT_FALSE(full);
  EXPECT_EQ(full.error().describe(), "custom dictionary is full (max 3 entries)");
  // An edit is never refused, and its old keys go.
  ASSERT_TRUE(store->upsert(CustomDictionaryRow::with_id("2", "gí", "語")));
  EXPECT_EQ(store->count().value(), 3u);
  EXPECT_EQ(store->keystroke_rows({"tl", "notone", "tai"}, 20).size(), 2u);
  EXPECT_EQ(romans(store->keystroke_rows({"tl", "notone", "gi"}, 20)),
            (std::vector<std::string>{"gí"}));
}

// Syllables joined by hyphens, `characters` long: "ka-ka-…", ending "-a" when odd needs it.
std::string reading_of(std::size_t characters) {
  std::string reading = "ka";
  while (reading.size() + 3 <= characters) reading += "-ka";
  if (reading.size() + 2 == characters) reading += "-a";
  return reading;
}

std::string han_text_of(std::size_t characters) {
  std::string text;
  for (std::size_t i = 0; i < characters; ++i) text += "字";
  return text;
}

TEST_F(StoreTest, RefusesTextsWithALineBreakOrLongerThanAnyComposition) {
  auto store = open_store();
  struct Case {
    std::string roman;
    std::string hanzi;
    std::string refusal;
  };
  const Case cases[] = {
      {"tsia̍h-pn̄g", "食\n飯", "the Han text holds a line break"},
      {"tsia̍h-pn̄g", "食\r飯", "the Han text holds a line break"},
      {"tsia̍h\npn̄g", "食飯", "the reading holds a line break"},
      {"tsiah8\r\n", "食", "the reading holds a line break"},
      {reading_of(257), "字", "the reading is longer than 256 characters"},
      {"ji7", han_text_of(257), "the Han text is longer than 256 characters"},
      {reading_of(256), han_text_of(256), ""},
  };
  std::size_t stored = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    for (const bool learned : {false, true}) {
      auto row = CustomDictionaryRow::create(c.roman, c.hanzi);
      auto saved = learned ? store->add_unless_stored(row) : store->upsert(row);
      if (c.refusal.empty()) {
        EXPECT_TRUE(saved) << saved.error().describe();
        continue;
      }
      ASSERT_FALSE(saved);
      EXPECT_EQ(saved.error().kind(), CustomDictionaryError::Kind::Unfit);
      EXPECT_EQ(saved.error().describe(), c.refusal);
    }
    if (c.refusal.empty()) ++stored;
    EXPECT_EQ(store->count().value(), stored);
  }
}

TEST_F(StoreTest, EditsKeepCreationTimeAndPagesFollowTheLastWrite) {
  auto store = open_store();
  ASSERT_TRUE(store->upsert(row_at("old", "tâi", "台", "2020-01-01 00:00:00")));
  ASSERT_TRUE(store->upsert(row_at("mid", "gí", "語", "2021-01-01 00:00:00")));
  ASSERT_TRUE(store->upsert(row_at("new", "bûn", "文", "2022-01-01 00:00:00")));
  auto page = store->rows("", -1, 0);
  ASSERT_TRUE(page);
  EXPECT_EQ(romans(*page), (std::vector<std::string>{"bûn", "gí", "tâi"}));

  ASSERT_TRUE(store->upsert(row_at("old", "tâi-uân", "台灣", "2023-01-01 00:00:00")));
  auto edited = store->row("old").value();
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->created_at, "2020-01-01 00:00:00");
  EXPECT_EQ(edited->updated_at, "2023-01-01 00:00:00");
  EXPECT_EQ(romans(store->rows("", 2, 0).value()), (std::vector<std::string>{"tâi-uân", "bûn"}));
  EXPECT_EQ(romans(store->rows("", 2, 2).value()), (std::vector<std::string>{"gí"}));
  EXPECT_EQ(romans(store->all_rows().value()), (std::vector<std::string>{"tâi-uân", "bûn", "gí"}));
  EXPECT_TRUE(store->keystroke_rows({"tl", "notone", "taiuan"}, 20).size() == 1);
}

TEST_F(StoreTest, FiltersMatchReadingsByToneDigitsAndWordsLiterally) {
  auto store = open_store();
  ASSERT_TRUE(store->upsert(CustomDictionaryRow::create("tâi-gí", "台語")));
  ASSERT_TRUE(store->upsert(CustomDictionaryRow::create("Tâi-uân", "100%_台灣")));
  ASSERT_TRUE(store->upsert(CustomDictionaryRow::create("gí-giân", "語言")));
  struct Case {
    std::string filter;
    std::size_t matching;
  };
  const Case cases[] = {
      {"tai5", 2}, {"TâI", 2}, {"語", 2}, {"%", 1}, {"_", 1},
      {"0%_", 1},  {"x%", 0},  {"  ", 3}, {"", 3},  {" 語言 ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(store->count_matching(c.filter).value(), c.matching);
    EXPECT_EQ(store->rows(c.filter, -1, 0).value().size(), c.matching);
  }
}

TEST_F(StoreTest, DeletesOneEntryWithItsKeysOrAll) {
  auto store = open_store();
  ASSERT_TRUE(store->upsert(CustomDictionaryRow::with_id("A", "tâi", "台")));
  ASSERT_TRUE(store->upsert(CustomDictionaryRow::with_id("B", "gí", "語")));
  EXPECT_EQ(store->delete_entry("a").value(), false);  // identifiers compare exactly
  EXPECT_EQ(store->delete_entry("A").value(), true);
  EXPECT_EQ(store->delete_entry("A").value(), false);
  EXPECT_EQ(query("SELECT COUNT(*) FROM custom_search_key WHERE entry_id = 'A'"), 0);
  EXPECT_EQ(store->count().value(), 1u);
  ASSERT_TRUE(store->delete_all());
  EXPECT_EQ(store->count().value(), 0u);
  EXPECT_EQ(query("SELECT COUNT(*) FROM custom_search_key"), 0);
}

TEST_F(StoreTest, AStoreThatIsNotOpenAnswersNothingAndRefusesJobs) {
  CustomDictionaryStore store(file(), database::JournalMode::Wal, testing::search_key_function(),
                              30000);
  EXPECT_TRUE(store.keystroke_rows({"tl", "notone", "tai"}, 20).empty());
  // A file that is not SQLite fails the open and is left as it was.
  {
    std::FILE* out = std::fopen(file().c_str(), "w");
    std::fputs("just text, not a database\n", out);
    std::fclose(out);
  }
  store.open_blocking();
  EXPECT_FALSE(store.is_ready());
  auto count = store.count();
  ASSERT_FALSE(count);
  EXPECT_EQ(count.error().describe(), "custom_dictionary.db could not be opened");
  EXPECT_TRUE(store.rows_matching({"tl", "notone", "tai"}, 20).empty());
  EXPECT_EQ(std::filesystem::file_size(file()), 26u);
}

TEST_F(StoreTest, TypingPathQueriesSeekTheLookupIndex) {
  auto store = open_store();
  ASSERT_TRUE(store->upsert(CustomDictionaryRow::create("tâi-gí", "台語")));
  sqlite::Connection connection = side();
  for (std::string_view sql : {sql::kKeystrokeHits, sql::kRowsMatching}) {
    SCOPED_TRACE(sql);
    auto plan = connection.prepare("EXPLAIN QUERY PLAN " + std::string(sql));
    ASSERT_TRUE(plan);
    std::string details;
    while (plan->step().value_or(false)) details += plan->text(3).value_or("") + "\n";
    // Both branches seek family, form and the key range in the covering index; the table of
    // keys is never scanned.
    EXPECT_NE(details.find("USING COVERING INDEX idx_csk_lookup (family=? AND form=? AND key>? "
                           "AND key<?)"),
              std::string::npos)
        << details;
    EXPECT_EQ(details.find("SCAN custom_search_key"), std::string::npos) << details;
    EXPECT_EQ(details.find("SCAN k"), std::string::npos) << details;
  }
}

// Search keys left behind by an entry that is gone, as a torn write of another build could:
// shorter than every key of a real entry, so they come first in any ranking before the join.
void leave_orphan_keys(sqlite::Connection& connection) {
  ASSERT_TRUE(
      connection.exec("INSERT INTO custom_search_key (entry_id, family, form, key) VALUES "
                      "('GONE', 'tl', 'notone', 't'), ('GONE', 'tl', 'abbrev', 't'), "
                      "('LOST', 'tl', 'notone', 't')"));
}

// The keystroke read in one statement, ?4 being the limit and ?5 the LIKE pattern: keys joined
// to their entries, each entry ranked by its shortest matching key, then ordered and limited.
// Its temporary B-trees cost more than the read on every key, so the store runs kKeystrokeHits
// and ranks in C++; this form is the reference it must equal.
inline constexpr std::string_view kKeystrokeRows =
    "WITH hits(entry_id, len) AS ("
    " SELECT entry_id, length(key) FROM custom_search_key"
    "  WHERE family = ?1 AND form = ?2 AND key >= ?3 AND key < ?3 || char(1114111)"
    "  AND key LIKE ?5 ESCAPE '\\'"
    " UNION ALL"
    " SELECT entry_id, length(key) FROM custom_search_key"
    "  WHERE family = ?1 AND form = 'abbrev' AND key = ?3)"
    " SELECT d.id, d.roman, d.hanzi, d.created_at, d.updated_at"
    " FROM hits h JOIN custom_dictionary d ON d.id = h.entry_id"
    " GROUP BY d.id ORDER BY min(h.len), d.roman, d.id LIMIT ?4";

// The one-statement form of the keystroke read, run on a side connection, as the reference.
std::vector<std::string> reference_rows(sqlite::Connection& connection, const CustomSearchKey& key,
                                        std::int64_t limit) {
  auto statement = connection.prepare(kKeystrokeRows);
  EXPECT_TRUE(statement);
  EXPECT_TRUE(database::bind_texts(*statement, {key.family, key.form, key.key}));
  EXPECT_TRUE(statement->bind(4, limit));
  EXPECT_TRUE(statement->bind(5, escaped_for_like(key.key) + "%"));
  std::vector<std::string> ids;
  while (statement->step().value_or(false)) ids.push_back(statement->text(0).value_or("?"));
  return ids;
}

TEST_F(StoreTest, KeystrokeRowsRankAsTheOneStatementFormDoes) {
  auto store = open_store();
  // Ties on the shortest key, on the reading, abbreviations, a prefix of another key, and keys
  // whose entry is gone (they give no row and take no place).
  const std::pair<const char*, const char*> entries[] = {
      {"tâi", "台"},
      {"tâi", "抬"},
      {"tāi", "代"},
      {"tâi-gí", "台語"},
      {"tâi-gí-bûn", "台語文"},
      {"tâi-uân", "臺灣"},
      {"tâi-pak", "臺北"},
      {"tâ", "焦"},
      {"tsia̍h", "食"},
      {"tsia̍h-pn̄g", "食飯"},
      {"tsiâ", "誰"},
      {"ti", "豬"},
  };
  for (const auto& [roman, hanzi] : entries) {
    ASSERT_TRUE(store->upsert(CustomDictionaryRow::create(roman, hanzi)));
  }
  sqlite::Connection connection = side();
  leave_orphan_keys(connection);
  const char* typed[] = {"t", "ta", "tai", "taig", "tg", "tsia", "tsiah", "x", "t%"};
  for (const char* text : typed) {
    const auto key = derive_custom_query_key(text, "tl");
    ASSERT_TRUE(key);
    for (const std::int64_t limit : {-1, 0, 1, 2, 3, 4, 5, 20}) {
      SCOPED_TRACE(std::string(text) + " limit " + std::to_string(limit));
      std::vector<std::string> ids;
      for (const auto& row : store->keystroke_rows(*key, limit)) ids.push_back(row.id);
      EXPECT_EQ(ids, reference_rows(connection, *key, limit));
    }
  }
}

// Once the keys are kept, they rank the rows of a full dictionary as the file does: prefixes,
// abbreviations, toned and toneless forms, many ties on the shortest key, every limit.
TEST_F(StoreTest, KeptKeysRankAFullDictionaryAsTheFileDoes) {
  const std::vector<std::string> syllables = {"sa", "bu", "ki", "to", "li", "pe", "ho", "gu"};
  std::vector<CustomDictionaryRow> rows;
  for (std::size_t i = 0; i < 3000; ++i) {
    std::string reading;
    for (std::size_t place = 0, rest = i; place < 1 + i % 3; ++place, rest /= 64) {
      if (place > 0) reading += "-";
      reading += syllables[rest % 8] + std::to_string(1 + rest / 8 % 8);
    }
    // Every tenth reading twice, so that ties on the reading fall to the id.
    rows.push_back(CustomDictionaryRow::create(reading, "字" + std::to_string(i)));
    if (i % 10 == 0) rows.push_back(CustomDictionaryRow::create(reading, "詞" + std::to_string(i)));
  }
  auto store = open_store();
  ASSERT_TRUE(store->import_until_full(rows));
  sqlite::Connection connection = side();
  leave_orphan_keys(connection);
  store->warm_reads();
  for (const std::string typed : {"s", "sa", "sa1", "sa1bu", "sabu", "sb", "sbk", "t", "gu8gu8",
                                  "gu8gu", "ki3", "kito", "sx", "zz", "pgu", "t%", "s_"}) {
    const auto key = derive_custom_query_key(typed, "tl");
    ASSERT_TRUE(key.has_value());
    for (const std::int64_t limit : {-1, 0, 1, 7, 20, 500}) {
      SCOPED_TRACE(typed + " limit " + std::to_string(limit));
      std::vector<std::string> ids;
      for (const auto& row : store->keystroke_rows(*key, limit)) ids.push_back(row.id);
      EXPECT_EQ(ids, reference_rows(connection, *key, limit));
    }
  }
}

TEST_F(StoreTest, TheKeystrokeHitsUseNoTemporaryTree) {
  auto store = open_store();
  sqlite::Connection connection = side();
  auto plan = connection.prepare("EXPLAIN QUERY PLAN " + std::string(sql::kKeystrokeHits));
  ASSERT_TRUE(plan);
  std::string details;
  while (plan->step().value_or(false)) details += plan->text(3).value_or("") + "\n";
  EXPECT_EQ(details.find("TEMP B-TREE"), std::string::npos) << details;
  EXPECT_EQ(details.find("SCAN"), std::string::npos) << details;
}

// The reads the first key would make are made by warm_reads: with the reader busy, as a key
// finds it while another thread reads, the words are still served, and only when warmed; a
// table too large for a key to read is read whole there too.
TEST_F(StoreTest, WarmReadsKeepTheWordsForTheFirstKey) {
  std::vector<std::string> expected = {"台語", "食"};
  {
    auto writer = open_store();
    ASSERT_TRUE(writer->upsert(CustomDictionaryRow::with_id("A", "tâi-gí", "台語")));
    ASSERT_TRUE(writer->upsert(CustomDictionaryRow::with_id("B", "tsia̍h", "食")));
  }
  struct Case {
    const char* name;
    bool warm;
    bool large;
  };
  for (const Case& c : {Case{"cold", false, false}, Case{"warmed", true, false},
                        Case{"warmed, large", true, true}}) {
    SCOPED_TRACE(c.name);
    if (c.large) {
      auto writer = open_store();
      std::vector<CustomDictionaryRow> rows;
      for (std::size_t i = 0; i <= database::KeptWordStock::kReadAtOnce; ++i) {
        rows.push_back(CustomDictionaryRow::create("lâng", "儂" + std::to_string(i)));
        expected.push_back(rows.back().hanzi);
      }
      ASSERT_TRUE(writer->import_until_full(rows).has_value());
    }
    auto store = open_store();
    if (c.warm) store->warm_reads();
    std::latch held(1);
    std::latch done(1);
    std::thread reader([&] {
      (void)store->database().try_read([&](sqlite::Connection&) -> sqlite::Result<int> {
        held.count_down();
        done.wait();
        return 0;
      });
    });
    held.wait();
    const auto stock = store->word_stock();
    done.count_down();
    reader.join();
    if (!c.warm) {
      EXPECT_EQ(stock, nullptr);
      continue;
    }
    ASSERT_NE(stock, nullptr);
    std::vector<std::string> hanji;
    for (const auto& word : stock->words()) hanji.push_back(word.hanji);
    std::sort(hanji.begin(), hanji.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(hanji, expected);
  }
}

}  // namespace
}  // namespace hoana::userdata::custom_dictionary
