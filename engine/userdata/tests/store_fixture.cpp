/*
 * Gives the store tests direct access to store files and runs single tests in a child process. The
 * SQL helpers open their own connection for a path, so they see what has reached the file and not
 * what a store still has queued. Most failures are reported to the running test, and the helper
 * then returns a value that callers can go on with.
 */
#include "engine/userdata/tests/store_fixture.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace hoana::userdata::testing {

// A missing file is created, so a wrong path shows up as a missing table and not as a failed open.
// The timeout lets the connection wait up to 5000 ms for a lock held by a store's writer.
sqlite::Connection connect(const std::filesystem::path& file) {
  auto connection = sqlite::Connection::open(file, sqlite::OpenMode::ReadWriteCreate);
  if (!connection) {
    ADD_FAILURE() << "cannot open " << file << ": " << connection.error().message;
    std::abort();
  }
  (void)connection->set_busy_timeout(5000);
  return std::move(connection).value();
}

void exec(sqlite::Connection& connection, std::string_view sql) {
  auto ran = connection.exec(sql);
  // ASSERT returns from this helper only; the calling test is marked as failed but goes on.
  ASSERT_TRUE(ran) << sql << ": " << ran.error().message;
}

std::int64_t query(sqlite::Connection& connection, std::string_view sql) {
  auto value = sqlite::query_integer(connection, sql);
  EXPECT_TRUE(value) << sql << ": " << value.error().message;
  // -1 can never be a row count, so a check on a count fails too when the SQL did.
  return value.value_or(-1);
}

std::int64_t query(const std::filesystem::path& file, std::string_view sql) {
  sqlite::Connection connection = connect(file);
  return query(connection, sql);
}

std::vector<std::string> texts(const std::filesystem::path& file, std::string_view sql) {
  sqlite::Connection connection = connect(file);
  std::vector<std::string> values;
  auto statement = connection.prepare(sql);
  EXPECT_TRUE(statement) << sql;
  if (!statement) return values;
  // A step that fails ends the loop just as the last row does, so the caller gets the rows read
  // until then. A value that cannot be read as text becomes "?".
  while (statement->step().value_or(false)) {
    values.push_back(statement->is_null(0) ? std::string() : statement->text(0).value_or("?"));
  }
  return values;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Exit statuses are 0 to 255 and signals are negated, so SIGKILL gives -9. Here -1000 means that
// waiting failed; run_child uses -1001 when the child could not be started.
int wait_child(int pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1000;
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return WEXITSTATUS(status);
}

int run_child(std::string_view test_name, std::initializer_list<std::string> environment,
              int* pid_out, bool wait) {
  const std::string filter = "--gtest_filter=" + std::string(test_name);
  // The given entries come before the inherited ones, so a lookup that takes the first match finds
  // them.
  std::vector<std::string> env_texts(environment);
  for (char** entry = environ; *entry; ++entry) env_texts.emplace_back(*entry);
  std::vector<char*> env;
  // The pointers refer into env_texts, so they are taken only once it is complete; a later
  // push_back could move the strings.
  for (std::string& text : env_texts) env.push_back(text.data());
  env.push_back(nullptr);
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string quiet = "--gtest_brief=1";
  char* argv[] = {self.data(), const_cast<char*>(filter.c_str()), quiet.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, env.data()) != 0) return -1001;
  if (pid_out) *pid_out = pid;
  // Without waiting, 0 only means that the child started. The caller then has to pass the pid to
  // wait_child, or the ended child stays unreaped.
  return wait ? wait_child(pid) : 0;
}

}  // namespace hoana::userdata::testing
