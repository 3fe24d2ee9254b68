#include "engine/userdata/schema_probes.h"

#include <string>

namespace hoana::userdata::database {

namespace {

sqlite::Result<bool> exists(sqlite::Connection& connection, std::string_view sql,
                            std::string_view first = {}, std::string_view second = {}) {
  auto statement = connection.prepare(sql);
  if (!statement) return std::unexpected(statement.error());
  // An empty argument is not bound, because SQLite refuses an index the query has no parameter
  // for, as in has_tables. An empty name given to table_exists therefore leaves ?1 NULL, which
  // equals no name, and the answer is false.
  if (!first.empty()) {
    if (auto bound = statement->bind(1, first); !bound) return std::unexpected(bound.error());
  }
  if (!second.empty()) {
    if (auto bound = statement->bind(2, second); !bound) return std::unexpected(bound.error());
  }
  // Whether a row came is not looked at: SELECT EXISTS yields exactly one row, holding 0 or 1.
  auto row = statement->step();
  if (!row) return std::unexpected(row.error());
  auto value = statement->integer(0);
  if (!value) return std::unexpected(value.error());
  return *value != 0;
}

}  // namespace

sqlite::Result<bool> has_column(sqlite::Connection& connection, std::string_view table,
                                std::string_view column) {
  return exists(connection, "SELECT EXISTS(SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2)",
                table, column);
}

sqlite::Result<bool> table_exists(sqlite::Connection& connection, std::string_view table) {
  return exists(connection,
                "SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1)",
                table);
}

sqlite::Result<bool> has_tables(sqlite::Connection& connection) {
  return exists(connection, "SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type = 'table')");
}

sqlite::Result<std::int64_t> user_version(sqlite::Connection& connection) {
  return sqlite::query_integer(connection, "PRAGMA user_version");
}

sqlite::Result<bool> is_taken_over(sqlite::Connection& connection) {
  auto id = sqlite::query_integer(connection, "PRAGMA application_id");
  if (!id) return std::unexpected(id.error());
  return *id == kTakenOverMark;
}

sqlite::Result<> mark_taken_over(sqlite::Connection& connection) {
  return connection.exec("PRAGMA application_id = " + std::to_string(kTakenOverMark));
}

sqlite::Result<> set_user_version(sqlite::Connection& connection, std::int64_t version) {
  auto found = user_version(connection);
  if (!found) return std::unexpected(found.error());
  if (*found == version) return {};
  return connection.exec("PRAGMA user_version = " + std::to_string(version));
}

}  // namespace hoana::userdata::database
