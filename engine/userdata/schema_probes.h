// Small questions a schema step asks of a store file, and the file's version and takeover mark.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/userdata/sqlite.h"

namespace hoana::userdata::database {

// "HOAN" as one big-endian 32-bit integer: the application_id of a file this program adopted.
inline constexpr std::int64_t kTakenOverMark = 0x484F414E;

sqlite::Result<bool> has_column(sqlite::Connection& connection, std::string_view table,
                                std::string_view column);
sqlite::Result<bool> table_exists(sqlite::Connection& connection, std::string_view table);
sqlite::Result<bool> has_tables(sqlite::Connection& connection);
sqlite::Result<std::int64_t> user_version(sqlite::Connection& connection);
sqlite::Result<bool> is_taken_over(sqlite::Connection& connection);
sqlite::Result<> mark_taken_over(sqlite::Connection& connection);
// Writes user_version only when the file holds another one: an open that changes nothing writes
// nothing, so a store on a full disk still opens for reading, listing and export.
sqlite::Result<> set_user_version(sqlite::Connection& connection, std::int64_t version);

}  // namespace hoana::userdata::database
