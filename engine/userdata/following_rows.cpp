#include "engine/userdata/following_rows.h"

#include <string>

#include "engine/userdata/table_jobs.h"

namespace hoana::userdata::association {

namespace {

// Followers of one reading, in answer order: idx_user_prev_word_rank walks them so.
constexpr std::string_view kOneReading =
    "SELECT next_word, next_tl, count, CAST(strftime('%s', last_used) AS INTEGER) * 1000 "
    "FROM user_association WHERE prev_word = ?1 AND prev_tl = ?2 "
    "ORDER BY count DESC, last_used DESC, id ASC LIMIT ?3";

// The first reading of the word after ?2, and whether it is text (else: not walked by reading).
constexpr std::string_view kNextReading =
    "SELECT prev_tl, typeof(prev_tl) = 'text' FROM user_association "
    "WHERE prev_word = ?1 AND prev_tl > ?2 ORDER BY prev_tl LIMIT 1";

// Beyond this many other readings one sorted read of them all is cheaper than a walk each.
constexpr int kMostWalkedReadings = 8;

// The third class in one read whatever its readings: for words of many or non-text readings.
constexpr std::string_view kOtherReadings =
    "SELECT next_word, next_tl, count, CAST(strftime('%s', last_used) AS INTEGER) * 1000 "
    "FROM user_association WHERE prev_word = ?1 AND (prev_tl IS NULL OR "
    "(prev_tl <> ?2 AND prev_tl <> '')) ORDER BY count DESC, last_used DESC, id ASC LIMIT ?3";

sqlite::Result<FollowingRow> decode_following(const sqlite::Statement& row) {
  auto next_word = row.text(0);
  if (!next_word) return std::unexpected(next_word.error());
  std::string next_tl;
  if (!row.is_null(1)) {
    auto text = row.text(1);
    if (!text) return std::unexpected(text.error());
    next_tl = std::move(*text);
  }
  auto count = row.integer(2);
  if (!count) return std::unexpected(count.error());
  std::int64_t last_used_ms = 0;
  if (!row.is_null(3)) {
    auto ms = row.integer(3);
    if (!ms) return std::unexpected(ms.error());
    last_used_ms = *ms;
  }
  return FollowingRow{std::move(*next_word), std::move(next_tl), *count, last_used_ms};
}

// Appends the rows of `sql`, bound to the word, ?2 and the room left, decoded.
sqlite::Result<> append(sqlite::Connection& reader, const std::string& sql,
                        std::string_view prev_word, std::string_view second, std::int64_t room,
                        std::vector<FollowingRow>& rows) {
  auto statement = reader.cached(sql);
  if (!statement) return std::unexpected(statement.error());
  if (auto bound = database::bind_texts(**statement, {prev_word, second}); !bound) return bound;
  if (auto bound = (*statement)->bind(3, room); !bound) return bound;
  auto read = database::collect_rows(**statement, decode_following);
  if (!read) return std::unexpected(read.error());
  for (FollowingRow& row : *read) rows.push_back(std::move(row));
  return {};
}

// The readings of the word other than prev_tl and '', one index probe each; nothing when they
// are too many or one is not text.
sqlite::Result<std::optional<std::vector<std::string>>> other_readings(sqlite::Connection& reader,
                                                                       std::string_view prev_word,
                                                                       std::string_view prev_tl) {
  auto probe = reader.cached(std::string(kNextReading));
  if (!probe) return std::unexpected(probe.error());
  std::vector<std::string> readings;
  std::string after;
  for (;;) {
    (*probe)->reset();
    if (auto bound = database::bind_texts(**probe, {prev_word, after}); !bound) {
      return std::unexpected(bound.error());
    }
    auto found = (*probe)->step();
    if (!found) return std::unexpected(found.error());
    if (!*found) break;
    auto is_text = (*probe)->integer(1);
    if (!is_text) return std::unexpected(is_text.error());
    if (*is_text == 0) return std::nullopt;
    auto reading = (*probe)->text(0);
    if (!reading) return std::unexpected(reading.error());
    after = *reading;
    if (after == prev_tl) continue;
    if (readings.size() == kMostWalkedReadings) return std::nullopt;
    readings.push_back(std::move(*reading));
  }
  (*probe)->reset();
  return readings;
}

// One statement for the rows of the given number of readings (?4 on) and of a NULL reading,
// each walked in order up to the room left (?3), then merged in the same order.
std::string merged_readings(std::size_t count) {
  constexpr std::string_view kArm =
      "SELECT * FROM (SELECT next_word, next_tl, count, "
      "CAST(strftime('%s', last_used) AS INTEGER) * 1000 AS ms, last_used AS used, id "
      "FROM user_association WHERE prev_word = ?1 AND prev_tl ";
  constexpr std::string_view kArmOrder = " ORDER BY count DESC, last_used DESC, id ASC LIMIT ?3)";
  std::string sql = "SELECT next_word, next_tl, count, ms FROM (";
  sql += kArm;
  sql += "IS NULL";
  sql += kArmOrder;
  for (std::size_t n = 0; n < count; ++n) {
    sql += " UNION ALL ";
    sql += kArm;
    sql += "= ?" + std::to_string(n + 4);
    sql += kArmOrder;
  }
  sql += ") ORDER BY count DESC, used DESC, id ASC LIMIT ?3";
  return sql;
}

sqlite::Result<> append_other_readings(sqlite::Connection& reader, std::string_view prev_word,
                                       std::string_view prev_tl, std::int64_t room,
                                       std::vector<FollowingRow>& rows) {
  auto readings = other_readings(reader, prev_word, prev_tl);
  if (!readings) return std::unexpected(readings.error());
  if (!*readings) {
    return append(reader, std::string(kOtherReadings), prev_word, prev_tl, room, rows);
  }
  auto statement = reader.cached(merged_readings((*readings)->size()));
  if (!statement) return std::unexpected(statement.error());
  if (auto bound = (*statement)->bind(1, prev_word); !bound) return bound;
  if (auto bound = (*statement)->bind(3, room); !bound) return bound;
  int index = 4;
  for (const std::string& reading : **readings) {
    if (auto bound = (*statement)->bind(index++, reading); !bound) return bound;
  }
  auto read = database::collect_rows(**statement, decode_following);
  if (!read) return std::unexpected(read.error());
  for (FollowingRow& row : *read) rows.push_back(std::move(row));
  return {};
}

}  // namespace

sqlite::Result<std::vector<FollowingRow>> read_following(sqlite::Connection& reader,
                                                         std::string_view prev_word,
                                                         std::string_view prev_tl,
                                                         std::int64_t limit) {
  std::vector<FollowingRow> rows;
  const auto room = [&] { return limit - static_cast<std::int64_t>(rows.size()); };
  if (limit <= 0) return rows;
  const std::string one_reading(kOneReading);
  if (auto read = append(reader, one_reading, prev_word, prev_tl, room(), rows); !read) {
    return std::unexpected(read.error());
  }
  if (room() > 0 && !prev_tl.empty()) {
    if (auto read = append(reader, one_reading, prev_word, "", room(), rows); !read) {
      return std::unexpected(read.error());
    }
  }
  if (room() > 0) {
    if (auto read = append_other_readings(reader, prev_word, prev_tl, room(), rows); !read) {
      return std::unexpected(read.error());
    }
  }
  return rows;
}

}  // namespace hoana::userdata::association
