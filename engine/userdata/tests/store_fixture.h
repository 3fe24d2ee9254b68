// What the store tests share: direct SQL on a store file from a connection of the test's own,
// file bytes, and runs of this binary as a child process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/userdata/sqlite.h"

namespace hoana::userdata::testing {

// A writer connection of the test's own; aborts when the file does not open.
sqlite::Connection connect(const std::filesystem::path& file);
// Runs SQL that must succeed.
void exec(sqlite::Connection& connection, std::string_view sql);
std::int64_t query(sqlite::Connection& connection, std::string_view sql);
std::int64_t query(const std::filesystem::path& file, std::string_view sql);
// The first column of every row, as text ('' for NULL).
std::vector<std::string> texts(const std::filesystem::path& file, std::string_view sql);

std::string file_bytes(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, std::string_view bytes);

// Runs this test binary again with only the named test and the given environment entries
// added; answers the child's exit status, or minus the signal that ended it.
int run_child(std::string_view test_name, std::initializer_list<std::string> environment,
              int* pid_out = nullptr, bool wait = true);
int wait_child(int pid);

}  // namespace hoana::userdata::testing
