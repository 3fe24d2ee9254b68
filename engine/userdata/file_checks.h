// What the open asks of a store file before it changes anything in it: that no other program
// marked it as its own, and that SQLite finds it whole.
#pragma once

#include <expected>
#include <filesystem>

#include "engine/userdata/database_error.h"
#include "engine/userdata/sqlite.h"

namespace hoana::userdata::database {

// Foreign for a non-zero application_id other than this program's mark, Damaged when the quick
// check finds a fault. A refused file is left as it was: the connection then closes without
// copying its journal into the file.
std::expected<void, UserDataDatabaseError> check_file_is_ours(sqlite::Connection& writer,
                                                              const std::filesystem::path& path);

}  // namespace hoana::userdata::database
