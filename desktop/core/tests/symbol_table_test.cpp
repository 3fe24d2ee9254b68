/*
 * Covers the symbol table from its JSON text to the categories shown in the menu, and the list of
 * recently used symbols. Parsing gives either a table or one typed error, which is checked with
 * written faults and then with random damage to the shipped document. The shipped table is loaded
 * once and shared by pointer, also between threads; if its text were bad, the loader would log the
 * error and give no table. The recent list is a value: noting a symbol returns a new list and
 * leaves the old one unchanged.
 */
#include "desktop/core/symbols/symbol_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <thread>

#include "desktop/core/symbols/bundled_table.h"
#include "desktop/core/symbols/recent_symbols.h"
#include "engine/log/log.h"

namespace hoana::desktop_core::symbols {
namespace {

using Kind = SymbolTableError::Kind;

TEST(SymbolTable, ShippedTableHasThreeCategoriesInMenuOrder) {
  const SymbolTable* table = SymbolTable::bundled();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->categories().size(), 3u);
  // The count and both end symbols pin each category, so an edit of the shipped table that adds,
  // drops or moves an end symbol has to be repeated here.
  const struct {
    SymbolCategoryId id;
    std::size_t count;
    std::string_view first;
    std::string_view last;
  } expected[] = {
      {SymbolCategoryId::Punctuation, 35, "\u00B7", "\uFF07"},
      {SymbolCategoryId::Brackets, 24, "\u300C\u300D", "\u230A\u230B"},
      {SymbolCategoryId::SpecialSymbols, 62, "\u2190", "\u2661"},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    // Must be a reference: the check on category() below compares addresses, and a copy would have
    // its own.
    const SymbolCategory& category = table->categories()[i];
    SCOPED_TRACE(debug_name(category.id));
    EXPECT_EQ(category.id, expected[i].id);
    EXPECT_EQ(category.symbols.size(), expected[i].count);
    EXPECT_EQ(category.symbols.front(), expected[i].first);
    EXPECT_EQ(category.symbols.back(), expected[i].last);
    EXPECT_EQ(table->category(expected[i].id), &category);
  }
  // A second call gives the same object, so callers may keep the pointer and compare it.
  EXPECT_EQ(SymbolTable::bundled(), table);
}

TEST(SymbolTable, ConcurrentFirstCallsShareOneTable) {
  const SymbolTable* seen[4] = {};
  std::vector<std::thread> threads;
  // Each thread writes its own slot, and the slots are read only after every join, so the test
  // itself has no data race.
  for (auto& slot : seen) threads.emplace_back([&slot] { slot = SymbolTable::bundled(); });
  for (auto& thread : threads) thread.join();
  for (const SymbolTable* table : seen) EXPECT_EQ(table, seen[0]);
  // Four null pointers would also be equal, hence this separate check.
  EXPECT_NE(seen[0], nullptr);
}

// Parse covers broken JSON as well as wrong shape: a missing, repeated or mistyped member, or an
// unknown id. The other kinds are for documents that read well but break a rule of the table, such
// as a category without symbols.
TEST(SymbolTable, EachFaultGivesItsError) {
  struct Case {
    std::string_view name;
    std::string_view json;
    Kind kind;
    std::string_view text;  // the display text, or its beginning for reader errors
  };
  const Case cases[] = {
      {"no categories member", R"j({"comment": "x"})j", Kind::Parse,
       "the symbol table does not parse: missing member \"categories\""},
      {"categories twice", R"j({"categories": [], "categories": []})j", Kind::Parse,
       "the symbol table does not parse: repeated member \"categories\""},
      {"id twice", R"j({"categories": [{"id": "brackets", "id": "brackets", "symbols": ["()"]}]})j",
       Kind::Parse, "the symbol table does not parse: repeated member \"id\""},
      {"symbols twice",
       R"j({"categories": [{"id": "brackets", "symbols": ["()"], "symbols": ["[]"]}]})j",
       Kind::Parse, "the symbol table does not parse: repeated member \"symbols\""},
      {"no id", R"j({"categories": [{"symbols": ["()"]}]})j", Kind::Parse,
       "the symbol table does not parse: missing member \"id\""},
      {"no symbols", R"j({"categories": [{"id": "brackets"}]})j", Kind::Parse,
       "the symbol table does not parse: missing member \"symbols\""},
      {"unknown id", R"j({"categories": [{"id": "emoji", "symbols": ["x"]}]})j", Kind::Parse,
       "the symbol table does not parse: unknown category id \"emoji\""},
      {"id not a string", R"j({"categories": [{"id": 1, "symbols": ["x"]}]})j", Kind::Parse,
       "the symbol table does not parse: a category id is a number, not a string"},
      {"symbol not a string", R"j({"categories": [{"id": "brackets", "symbols": [["()"]]}]})j",
       Kind::Parse, "the symbol table does not parse: a symbol is an array, not a string"},
      {"pair too long", R"j({"categories": [["brackets", ["()"], 3]]})j", Kind::Parse,
       "the symbol table does not parse: a category array must hold an id and a symbol list"},
      {"not json", R"j({"categories": [)j", Kind::Parse, "the symbol table does not parse: "},
      {"not an object", R"j(["punctuation"])j", Kind::Parse,
       "the symbol table does not parse: the document is an array, not an object"},
      {"bad UTF-8", "{\"categories\": [[\"brackets\", [\"\xFF\"]]]}", Kind::Parse,
       "the symbol table does not parse: "},
      {"empty list", R"j({"categories": []})j", Kind::NoCategories,
       "the symbol table has no categories"},
      {"brackets twice",
       R"j({"categories": [{"id": "brackets", "symbols": ["()"]}, ["brackets", ["[]"]]]})j",
       Kind::DuplicateCategory, "category Brackets appears twice"},
      {"empty brackets", R"j({"categories": [{"id": "brackets", "symbols": []}]})j",
       Kind::EmptyCategory, "category Brackets has no symbols"},
      {"star twice", R"j({"categories": [{"id": "specialSymbols", "symbols": ["★", "☆", "★"]}]})j",
       Kind::DuplicateSymbol, "symbol ★ appears twice in SpecialSymbols"},
      {"empty symbol", R"j({"categories": [{"id": "punctuation", "symbols": ["、", ""]}]})j",
       Kind::EmptySymbol, "category Punctuation has an empty symbol"},
      // The first fault in order wins: the empty category comes before the repeated one.
      {"first fault", R"j({"categories": [["brackets", []], ["brackets", ["()", "()"]]]})j",
       Kind::EmptyCategory, "category Brackets has no symbols"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto table = SymbolTable::parse(c.json);
    // Must stop the test on failure, since the error is read next and a parsed table has none.
    ASSERT_FALSE(table.has_value());
    EXPECT_EQ(table.error().kind(), c.kind);
    const std::string text = table.error().describe();
    if (c.kind == Kind::Parse) {
      // Only the beginning is compared, because for broken JSON the rest of the message comes from
      // the reader.
      EXPECT_TRUE(text.starts_with(c.text)) << text;
      // Something must follow the prefix, so that a parse error also says what was wrong.
      EXPECT_GT(text.size(), std::string_view("the symbol table does not parse: ").size());
    } else {
      EXPECT_EQ(text, c.text);
    }
  }
}

// Unknown members are skipped at both levels, even one that has its own nested "categories". A
// category may be an object, with id and symbols in either order, or a pair of id and list. The
// categories keep the document's order, and ★ may stand in two of them because repeats are refused
// only within one category.
TEST(SymbolTable, OtherMembersAndPairsAreRead) {
  const auto table = SymbolTable::parse(R"j({
    "comment": {"nested": [1, 2, {"categories": 0}]},
    "categories": [
      {"note": ["anything", null], "symbols": ["★", "、"], "id": "specialSymbols"},
      ["punctuation", ["★"]]
    ],
    "version": 2
  })j");
  ASSERT_TRUE(table.has_value()) << table.error().describe();
  const std::vector<SymbolCategory> expected = {
      {SymbolCategoryId::SpecialSymbols, {"★", "、"}},
      {SymbolCategoryId::Punctuation, {"★"}},
  };
  EXPECT_EQ(table->categories(), expected);
  // A category the document does not list is looked up as null, not as an empty category.
  EXPECT_EQ(table->category(SymbolCategoryId::Brackets), nullptr);
}

// Damaged copies of the shipped document, each in a buffer of its exact size, so that the
// sanitizer sees any read past the end: every one gives a table or an error.
TEST(SymbolTable, DamagedDocumentsGiveATableOrAnError) {
  const std::string original(kBundledTableJson);
  // The fixed seed repeats the same damage on every run with the same standard library, so a
  // failure can be reproduced.
  std::mt19937 random(131);
  std::uniform_int_distribution<std::size_t> position(0, original.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  int refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string damaged = original;
    // Rounds 0 to 3 make one to four edits, then the count starts over. As the kind of damage
    // cycles through three, every pairing of kind and count comes up within twelve rounds.
    for (int edits = 1 + round % 4; edits > 0; --edits) {
      // The position was drawn for the full length, and earlier edits may have shortened the copy,
      // so it is wrapped to the current size.
      const std::size_t at = position(random) % damaged.size();
      switch (round % 3) {
        case 0:
          damaged[at] = static_cast<char>(byte(random));
          break;
        case 1:
          // Removes one to seven bytes, fewer at the end of the text: position 10 removes 1 + 10 %
          // 7 = 4. This can split a UTF-8 sequence.
          damaged.erase(at, 1 + at % 7);
          break;
        default:
          // Cuts right after the chosen byte, so at least one byte is left for the next edit to
          // pick from.
          damaged.resize(at + 1);
          break;
      }
    }
    // Holds exactly the bytes of the copy with no terminating zero, which a std::string would have
    // added.
    const auto exact = std::make_unique<char[]>(damaged.size());
    std::copy(damaged.begin(), damaged.end(), exact.get());
    const auto table = SymbolTable::parse(std::string_view(exact.get(), damaged.size()));
    if (!table) {
      ++refused;
      EXPECT_FALSE(table.error().describe().empty());
    }
  }
  // Without this floor the loop would also pass with a parser that accepted nearly everything.
  EXPECT_GT(refused, 1000);
}

TEST(SymbolTable, BrokenShippedTableLeavesARecordAndNoTable) {
  // Has to exist before the load, so that the record is captured.
  log::ScopedCapture capture;
  EXPECT_EQ(detail::load_bundled(R"j({"categories": []})j"), std::nullopt);
  const auto records = capture.events("symbols.bundled_table_invalid");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, log::Level::Error);
  EXPECT_EQ(records[0].target, "hoana_desktop_core::symbols");
  EXPECT_EQ(records[0].text(),
            "symbols.bundled_table_invalid error=the symbol table has no categories");
}

// Noting puts the symbol first, drops empty and repeated entries and keeps at most nine. Noting
// "0" on the list 1 to 9 makes ten entries, so "9" falls off; noting "9" only moves it, and
// nothing is lost. An empty symbol is not added, but the list is still cleaned and cut.
TEST(RecentSymbols, NotingMovesToTheFrontAndCleans) {
  struct Case {
    std::vector<std::string> before;
    std::string_view symbol;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {{"☆", "★", "○"}, "★", {"★", "☆", "○"}},
      {{}, "★", {"★"}},
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9"},
       "0",
       {"0", "1", "2", "3", "4", "5", "6", "7", "8"}},
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9"},
       "9",
       {"9", "1", "2", "3", "4", "5", "6", "7", "8"}},
      {{"★", "", "★", "○", "○"}, "", {"★", "○"}},
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"},
       "",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    const RecentSymbols before(c.before);
    EXPECT_EQ(before.noting(c.symbol).entries(), c.after);
    // The list noted on keeps its entries, even the empty and repeated ones that the new list
    // drops.
    EXPECT_EQ(before.entries(), c.before);
  }
}

}  // namespace
}  // namespace hoana::desktop_core::symbols
