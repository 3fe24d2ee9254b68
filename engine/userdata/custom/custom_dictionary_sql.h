// The SQL of the custom dictionary file: its tables, indexes and the statements that read and
// write entries with their search keys. One pair of table names serves every statement.
#pragma once

#include <string_view>

namespace hoana::userdata::custom_dictionary::sql {

inline constexpr std::string_view kSchema = R"sql(
CREATE TABLE IF NOT EXISTS custom_dictionary (
  id TEXT PRIMARY KEY,
  roman TEXT NOT NULL,
  hanzi TEXT NOT NULL,
  created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
);
CREATE INDEX IF NOT EXISTS idx_custom_roman ON custom_dictionary(roman);
CREATE TABLE IF NOT EXISTS custom_search_key (
  entry_id TEXT NOT NULL,
  family TEXT NOT NULL,
  form TEXT NOT NULL,
  key TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_csk_lookup ON custom_search_key(family, form, key, entry_id);
CREATE INDEX IF NOT EXISTS idx_csk_entry ON custom_search_key(entry_id);
)sql";

// Files from earlier builds have idx_csk_lookup without entry_id; short prefixes then read
// the table for every matching key. 1 when the index lacks the column.
inline constexpr std::string_view kLookupIndexLacksEntryId =
    "SELECT NOT EXISTS (SELECT 1 FROM pragma_index_info('idx_csk_lookup') WHERE name = "
    "'entry_id')";
inline constexpr std::string_view kRebuildLookupIndex =
    "DROP INDEX IF EXISTS idx_csk_lookup;"
    "CREATE INDEX idx_csk_lookup ON custom_search_key(family, form, key, entry_id);";

inline constexpr std::string_view kDropLearnedPairIndex =
    "DROP INDEX IF EXISTS idx_custom_learned_pair";
inline constexpr std::string_view kDeleteLearnedKeys =
    "DELETE FROM custom_search_key WHERE entry_id IN "
    "(SELECT id FROM custom_dictionary WHERE origin = 1)";
inline constexpr std::string_view kDeleteLearnedEntries =
    "DELETE FROM custom_dictionary WHERE origin = 1";
inline constexpr std::string_view kDropOrigin = "ALTER TABLE custom_dictionary DROP COLUMN origin";
inline constexpr std::string_view kDropLearnCount =
    "ALTER TABLE custom_dictionary DROP COLUMN learn_count";

inline constexpr std::string_view kWriteRow =
    "INSERT INTO custom_dictionary (id, roman, hanzi, created_at, updated_at) "
    "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(id) DO UPDATE SET "
    "roman = excluded.roman, hanzi = excluded.hanzi, updated_at = excluded.updated_at";
inline constexpr std::string_view kDeleteKeys = "DELETE FROM custom_search_key WHERE entry_id = ?1";
inline constexpr std::string_view kEntryKeys =
    "SELECT family, form, key FROM custom_search_key WHERE entry_id = ?1";
inline constexpr std::string_view kInsertKey =
    "INSERT INTO custom_search_key (entry_id, family, form, key) VALUES (?1, ?2, ?3, ?4)";
inline constexpr std::string_view kEntryExists =
    "SELECT 1 FROM custom_dictionary WHERE id = ?1 LIMIT 1";
inline constexpr std::string_view kEntryCount = "SELECT COUNT(*) FROM custom_dictionary";
inline constexpr std::string_view kEntryRomans = "SELECT id, roman FROM custom_dictionary";
inline constexpr std::string_view kPairExists =
    "SELECT 1 FROM custom_dictionary WHERE roman = ?1 AND hanzi = ?2 LIMIT 1";
inline constexpr std::string_view kRomansOfHanzi =
    "SELECT roman FROM custom_dictionary WHERE hanzi = ?1";
inline constexpr std::string_view kNormalizeRoman =
    "UPDATE custom_dictionary SET roman = ?3 WHERE id = ?1 AND roman = ?2";

#define HOANA_CUSTOM_ROW_COLUMNS "d.id, d.roman, d.hanzi, d.created_at, d.updated_at"

// ?1 family, ?2 form, ?3 key, ?4 the key escaped for LIKE followed by '%': the entry and
// character length of every matching key. The range on the binary key lets the index serve the
// prefix (stored and typed keys are lower case); LIKE keeps ASCII case blind and makes a typed
// '%' or '_' match itself. No temporary B-tree: the store ranks the entries itself.
inline constexpr std::string_view kKeystrokeHits =
    "SELECT entry_id, length(key) FROM custom_search_key"
    " WHERE family = ?1 AND form = ?2 AND key >= ?3 AND key < ?3 || char(1114111)"
    " AND key LIKE ?4 ESCAPE '\\'"
    " UNION ALL"
    " SELECT entry_id, length(key) FROM custom_search_key"
    " WHERE family = ?1 AND form = 'abbrev' AND key = ?3";

// The same parameters; both forms matched by prefix, entries in order of reading.
inline constexpr std::string_view kRowsMatching =
    "SELECT " HOANA_CUSTOM_ROW_COLUMNS
    " FROM custom_dictionary d WHERE d.id IN ("
    " SELECT entry_id FROM custom_search_key"
    "  WHERE family = ?1 AND form IN (?2, 'abbrev') AND key >= ?3 AND key < ?3 || char(1114111)"
    "  AND key LIKE ?5 ESCAPE '\\')"
    " ORDER BY d.roman LIMIT ?4";

// ?1 roman pattern, ?2 hanzi pattern (both from filter_patterns); ?3 limit, ?4 offset.
inline constexpr std::string_view kFilteredRows =
    "SELECT " HOANA_CUSTOM_ROW_COLUMNS
    " FROM custom_dictionary d"
    " WHERE d.roman LIKE ?1 ESCAPE '\\' OR d.hanzi LIKE ?2 ESCAPE '\\'"
    " ORDER BY d.updated_at DESC LIMIT ?3 OFFSET ?4";
inline constexpr std::string_view kFilteredCount =
    "SELECT COUNT(*) FROM custom_dictionary d"
    " WHERE d.roman LIKE ?1 ESCAPE '\\' OR d.hanzi LIKE ?2 ESCAPE '\\'";
inline constexpr std::string_view kAllRowsPage = "SELECT " HOANA_CUSTOM_ROW_COLUMNS
                                                 " FROM custom_dictionary d"
                                                 " ORDER BY d.updated_at DESC LIMIT ?1 OFFSET ?2";
inline constexpr std::string_view kOneRow =
    "SELECT " HOANA_CUSTOM_ROW_COLUMNS " FROM custom_dictionary d WHERE d.id = ?1";
inline constexpr std::string_view kAllRows =
    "SELECT " HOANA_CUSTOM_ROW_COLUMNS " FROM custom_dictionary d ORDER BY d.updated_at DESC";
inline constexpr std::string_view kDeleteEntry = "DELETE FROM custom_dictionary WHERE id = ?1";
inline constexpr std::string_view kDeleteAll =
    "DELETE FROM custom_dictionary; DELETE FROM custom_search_key;";

#undef HOANA_CUSTOM_ROW_COLUMNS

}  // namespace hoana::userdata::custom_dictionary::sql
