// What the engine learned from typing, as the settings page lists and edits it: the rows of the
// word-usage table and of the learned-phrase table, one description per table.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "engine/userdata/database_error.h"
#include "engine/userdata/sqlite.h"
#include "protos/userdata.pb.h"

namespace hoana::userdata::stores {
struct UserDataStores;
}

namespace hoana::userdata::learning_records {

enum class LearningRecordKind { Frequency = 0, LearnedPhrase = 1 };
enum class LearningRecordOrder { MostUsed = 0, MostRecent = 1 };

// The protocol's numbers; anything else is none.
std::optional<LearningRecordKind> kind_from(int value);
std::optional<LearningRecordOrder> order_from(int value);

// The condition that matches only the row a record was read from, while it still holds the
// same text and reading, with its parameters in binding order.
struct RowGuard {
  std::string condition;
  std::int64_t id = 0;
  std::string text;
  std::string tl;

  // Binds id, text and tl to the parameters first, first + 1 and first + 2.
  sqlite::Result<> bind(sqlite::Statement& statement, int first) const;
};

struct Table {
  std::string_view name;
  std::string_view text_column;
  std::string_view tl_column;
  std::string_view count_column;
  std::string_view last_used_column;
  // Run inside the deletion's transaction once a record of this table is gone.
  sqlite::Result<> (*after_delete)(sqlite::Connection& writer, std::int64_t row_id) = nullptr;

  // The guard's condition numbers its parameters from first.
  RowGuard guard(const engine::LearningRecord& record, int first) const;
  // id, text, reading, count (0 for NULL), last use in Unix milliseconds (0 for NULL).
  std::string record_columns() const;
};

const Table& table_for(LearningRecordKind kind);

// A result row of the record columns.
sqlite::Result<engine::LearningRecord> decode(const sqlite::Statement& row,
                                              LearningRecordKind kind);

std::expected<engine::LearningRecords, database::UserDataDatabaseError> list(
    stores::UserDataStores& stores, LearningRecordKind kind, std::string_view filter,
    std::uint32_t limit, std::uint32_t offset, LearningRecordOrder order);

// The count is clamped to 1..1000000; none when no stored row matches the record any more.
std::expected<std::optional<engine::LearningRecord>, database::UserDataDatabaseError> set_count(
    stores::UserDataStores& stores, const engine::LearningRecord& record, std::int64_t count);

// Whether a row was deleted; a learned phrase's search keys go with it.
std::expected<bool, database::UserDataDatabaseError> delete_record(
    stores::UserDataStores& stores, LearningRecordKind kind, const engine::LearningRecord& record);

}  // namespace hoana::userdata::learning_records
