/*
 * Describes two SQLite tables by their column names, so that one set of SQL builders serves both.
 * A Table yields the column list to select and a guard condition for one stored row, RowGuard
 * binds the values of that condition, and decode turns a selected row back into a protocol record.
 * The column order in record_columns and the indexes in decode must change together.
 */
#include <string>

#include "engine/phonetics/hanji.h"
#include "engine/userdata/learned_phrases.h"
#include "engine/userdata/learning_records.h"

namespace hoana::userdata::learning_records {

namespace {

constexpr Table kFrequency{"user_frequency", "word", "tl", "count", "last_used", nullptr};
constexpr Table kLearnedPhrase{"learned_phrases", "hanzi",
                               "roman",           "learn_count",
                               "updated_at",      &learned_phrases::delete_search_keys};

}  // namespace

std::optional<LearningRecordKind> kind_from(int value) {
  if (value == 0) return LearningRecordKind::Frequency;
  if (value == 1) return LearningRecordKind::LearnedPhrase;
  return std::nullopt;
}

std::optional<LearningRecordOrder> order_from(int value) {
  if (value == 0) return LearningRecordOrder::MostUsed;
  if (value == 1) return LearningRecordOrder::MostRecent;
  return std::nullopt;
}

const Table& table_for(LearningRecordKind kind) {
  return kind == LearningRecordKind::Frequency ? kFrequency : kLearnedPhrase;
}

sqlite::Result<> RowGuard::bind(sqlite::Statement& statement, int first) const {
  if (auto bound = statement.bind(first, id); !bound) return bound;
  if (auto bound = statement.bind(first + 1, text); !bound) return bound;
  return statement.bind(first + 2, tl);
}

// With first = 2 on the frequency table the condition is "id = ?2 AND word = ?3 AND tl = ?4". Only
// column names are joined into the SQL; the record's own values travel as bound parameters.
RowGuard Table::guard(const engine::LearningRecord& record, int first) const {
  const auto parameter = [](int index) { return "?" + std::to_string(index); };
  std::string condition = "id = " + parameter(first) + " AND " + std::string(text_column) + " = " +
                          parameter(first + 1) + " AND " + std::string(tl_column) + " = " +
                          parameter(first + 2);
  return {std::move(condition), record.id(), record.text(), record.tl()};
}

// strftime gives whole seconds as text, hence the cast before the multiplication. A time that
// SQLite cannot parse gives NULL, and so 0.
std::string Table::record_columns() const {
  return "id, " + std::string(text_column) + ", " + std::string(tl_column) + ", COALESCE(" +
         std::string(count_column) + ", 0), COALESCE(CAST(strftime('%s', " +
         std::string(last_used_column) + ") AS INTEGER) * 1000, 0)";
}

sqlite::Result<engine::LearningRecord> decode(const sqlite::Statement& row,
                                              LearningRecordKind kind) {
  engine::LearningRecord record;
  auto text = row.text(1);
  if (!text) return std::unexpected(text.error());
  auto id = row.integer(0);
  if (!id) return std::unexpected(id.error());
  // Must run before the text is moved into the record below.
  record.set_can_add_to_custom_dictionary(phonetics::hanji::is_hanji(*text));
  auto tl = row.text(2);
  if (!tl) return std::unexpected(tl.error());
  auto count = row.integer(3);
  if (!count) return std::unexpected(count.error());
  auto last_used_ms = row.integer(4);
  if (!last_used_ms) return std::unexpected(last_used_ms.error());
  // The cast relies on both enums using the same numbers.
  record.set_kind(static_cast<engine::LearningRecordKind>(kind));
  record.set_id(*id);
  record.set_text(std::move(*text));
  record.set_tl(std::move(*tl));
  record.set_count(*count);
  record.set_last_used_ms(*last_used_ms);
  return record;
}

}  // namespace hoana::userdata::learning_records
