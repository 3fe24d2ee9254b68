/*
 * Tests how a backup document is turned into JSON text and back, without a store. Writing is
 * compared byte for byte with fixed texts, and reading is tried on small documents that are either
 * accepted or refused as a whole. The reader checks syntax and types and fills in missing members;
 * whether a version is supported is not its concern, so version -1 and a missing version both read
 * without error.
 */
#include "engine/userdata/backup_document.h"

#include <gtest/gtest.h>

namespace hoana::userdata::backup {
namespace {

// Covers what the writer must treat specially: quotes, a backslash, a tab and a control byte, text
// outside ASCII, empty readings, and an origin that is set in one custom entry and absent in the
// other.
BackupDocument small_set() {
  BackupDocument document;
  document.platform = "linux";
  document.app_version = "0.1.0";
  document.exported_at = exported_at_text(0);
  document.custom_dictionary = {{"食飯", "tsia̍h-pn̄g", std::nullopt}, {"\"引\"\\", "a\tb\x01", 4}};
  document.user_frequency = {{"食飯", "tsia̍h-pn̄g", 3}, {"hello", "", 1}};
  document.user_association = {{"食", "", "飯", "pn̄g", 2}};
  return document;
}

TEST(BackupDocumentTest, WritesTheGoldenDocument) {
  constexpr std::string_view kGolden = R"({
  "appVersion": "0.1.0",
  "customDictionary": [
    {
      "hanzi": "食飯",
      "roman": "tsia̍h-pn̄g"
    },
    {
      "hanzi": "\"引\"\\",
      "roman": "a\tb\u0001"
    }
  ],
  "exportedAt": "1970-01-01T00:00:00Z",
  "platform": "linux",
  "userAssociation": [
    {
      "count": 2,
      "lastUsed": "",
      "nextTl": "pn̄g",
      "nextWord": "飯",
      "prevTl": "",
      "prevWord": "食"
    }
  ],
  "userFrequency": [
    {
      "count": 3,
      "lastUsed": "",
      "tl": "tsia̍h-pn̄g",
      "word": "食飯"
    },
    {
      "count": 1,
      "lastUsed": "",
      "tl": "",
      "word": "hello"
    }
  ],
  "version": 3
})";
  auto written = write_document(small_set());
  ASSERT_TRUE(written) << written.error().describe();
  EXPECT_EQ(*written, kGolden);
}

// An empty list still writes its member, as [] on one line. The time is given in Unix seconds and
// written in UTC, and version 3 is written without the test setting it.
TEST(BackupDocumentTest, EmptyStoresWriteEmptyArrays) {
  BackupDocument empty;
  empty.exported_at = exported_at_text(1714552200);
  auto written = write_document(empty);
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, R"({
  "appVersion": "",
  "customDictionary": [],
  "exportedAt": "2024-05-01T08:30:00Z",
  "platform": "",
  "userAssociation": [],
  "userFrequency": [],
  "version": 3
})");
}

// The bytes FF FE cannot occur in UTF-8. While writing, this counts as a failure of the stored
// data; the same defect in a text being read is reported as NotBackup.
TEST(BackupDocumentTest, TextThatIsNotUtf8IsAStoreFailure) {
  BackupDocument document;
  document.user_frequency = {{"\xff\xfe", "", 1}};
  auto written = write_document(document);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().kind(), BackupError::Kind::Store);
  EXPECT_NE(written.error().describe().find("UTF-8"), std::string::npos);
}

TEST(BackupDocumentTest, WrittenDocumentReadsBack) {
  auto written = write_document(small_set());
  ASSERT_TRUE(written);
  auto read = read_document(*written);
  ASSERT_TRUE(read) << read.error().describe();
  EXPECT_EQ(read->version, 3);
  EXPECT_EQ(read->platform, "linux");
  EXPECT_EQ(read->exported_at, "1970-01-01T00:00:00Z");
  ASSERT_EQ(read->custom_dictionary.size(), 2u);
  // The origin 4 of small_set is lost on the way, because the written document has no such member.
  EXPECT_EQ(read->custom_dictionary[1], (BackupCustomEntry{"\"引\"\\", "a\tb\x01", std::nullopt}));
  ASSERT_EQ(read->user_frequency.size(), 2u);
  EXPECT_EQ(read->user_frequency[0].word, "食飯");
  EXPECT_EQ(read->user_frequency[0].count, 3);
  ASSERT_EQ(read->user_association.size(), 1u);
  EXPECT_EQ(read->user_association[0], small_set().user_association[0]);
}

// A null passes for origin, tl and prevTl, but not for word, nextTl, version or an array. Integers
// must be written plainly: 3.0 and 1e2 are refused although their values are whole, and
// 9223372036854775808 is one above the int64 maximum. A repeated key is refused within one object,
// not across two entries.
TEST(BackupDocumentTest, ReadsLenientlyButRefusesWrongTypes) {
  struct Case {
    std::string_view name;
    std::string_view text;
    bool readable;
  };
  const Case cases[] = {
      {"empty object", "{}", true},
      {"white space around", " \t\r\n{\"version\": 3}\n ", true},
      {"unknown members", R"({"version": 3, "extra": [1, {"a": null}],
         "userFrequency": [{"word": "w", "more": true}]})",
       true},
      {"negative version", R"({"version": -1})", true},
      {"nulls where allowed", R"({"customDictionary": [{"origin": null}],
         "userFrequency": [{"tl": null}], "userAssociation": [{"prevTl": null}]})",
       true},
      {"same key in two entries", R"({"userFrequency": [{"word": "a"}, {"word": "b"}]})", true},
      {"empty text", "", false},
      {"white space only", " \n", false},
      {"not an object", "[]", false},
      {"trailing text", "{} {}", false},
      {"not JSON", "version: 3", false},
      {"duplicate version", R"({"version": 3, "version": 2})", false},
      {"duplicate in an entry", R"({"userFrequency": [{"word": "a", "word": "b"}]})", false},
      {"fractional version", R"({"version": 3.0})", false},
      {"version as text", R"({"version": "3"})", false},
      {"null version", R"({"version": null})", false},
      {"version past int64", R"({"version": 9223372036854775808})", false},
      {"fractional count", R"({"userFrequency": [{"count": 1.5}]})", false},
      {"exponent count", R"({"userAssociation": [{"count": 1e2}]})", false},
      {"null word", R"({"userFrequency": [{"word": null}]})", false},
      {"null next reading", R"({"userAssociation": [{"nextTl": null}]})", false},
      {"number for a reading", R"({"userAssociation": [{"prevTl": 5}]})", false},
      {"origin as text", R"({"customDictionary": [{"origin": "1"}]})", false},
      {"fractional origin", R"({"customDictionary": [{"origin": 1.0}]})", false},
      {"lastUsed as number", R"({"userFrequency": [{"lastUsed": 0}]})", false},
      {"array as object", R"({"customDictionary": {}})", false},
      {"null array", R"({"userAssociation": null})", false},
      {"entry not an object", R"({"userFrequency": [3]})", false},
      {"platform as number", R"({"platform": 1})", false},
      {"bytes not UTF-8", "{\"platform\": \"\xc3\x28\"}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = read_document(c.text);
    EXPECT_EQ(read.has_value(), c.readable) << (read ? "" : read.error().describe());
    // Whatever the cause, a refused text has the same kind and the same opening words.
    if (!read) {
      EXPECT_EQ(read.error().kind(), BackupError::Kind::NotBackup);
      EXPECT_TRUE(read.error().describe().starts_with("not a .hoana backup: "));
    }
  }
}

// Missing texts and a null tl read as empty, missing counts and a missing version as 0. An origin
// that is present is kept, so the importer can decide by it.
TEST(BackupDocumentTest, MissingMembersReadAsEmpty) {
  auto read = read_document(R"({"version": 2, "customDictionary": [{"origin": 1}],
      "userFrequency": [{"tl": null}], "userAssociation": [{}]})");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->version, 2);
  EXPECT_EQ(read->custom_dictionary[0], (BackupCustomEntry{"", "", 1}));
  EXPECT_EQ(read->user_frequency[0].word, "");
  EXPECT_EQ(read->user_frequency[0].tl, "");
  EXPECT_EQ(read->user_frequency[0].count, 0);
  EXPECT_EQ(read->user_association[0], (association::AssociationRow{"", "", "", "", 0}));
  EXPECT_EQ(read_document("{}")->version, 0);
}

// A store's message passes through unchanged, while the refusal of a document gets a prefix.
// Repeating a member is refused even when both values are equal.
TEST(BackupDocumentTest, ErrorsDescribeThemselves) {
  EXPECT_EQ(BackupError::unsupported_version(-4).describe(), "unsupported backup version -4");
  EXPECT_EQ(BackupError::store("disk full").describe(), "disk full");
  EXPECT_EQ(read_document(R"({"version": 3, "version": 3})").error().describe(),
            "not a .hoana backup: member \"version\" occurs twice");
}

}  // namespace
}  // namespace hoana::userdata::backup
