// The one-time copy of a store file that this program has not adopted yet.
#pragma once

#include <expected>
#include <filesystem>

#include "engine/userdata/database_error.h"
#include "engine/userdata/sqlite.h"

namespace hoana::userdata::database {

// The file's path with ".pre-engine" appended.
std::filesystem::path snapshot_path(const std::filesystem::path& file);

// Copies the open file beside itself once, through a private temporary file linked into place,
// so that the copy is either absent or complete, even after a crash or with two processes.
std::expected<void, UserDataDatabaseError> snapshot_before_takeover(
    sqlite::Connection& connection, const std::filesystem::path& file);

// Removes the temporary copies of the file that processes no longer running left behind (a
// kill during the copy); the copies of running processes stay.
void remove_abandoned_copies(const std::filesystem::path& file);

}  // namespace hoana::userdata::database
