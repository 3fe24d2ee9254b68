// A thin owner of SQLite connections and statements, with errors as values.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace hoana::userdata::sqlite {

// A SQLite failure: the result code and SQLite's own message for it.
struct SqliteError {
  int code = 0;
  std::string message;

  const std::string& describe() const { return message; }
};

template <typename T = void>
using Result = std::expected<T, SqliteError>;

class Statement {
 public:
  Statement() = default;
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}

  Result<> bind(int index, std::string_view text);
  Result<> bind(int index, std::int64_t value);
  // One step: true while a row is there, false once the statement is done.
  Result<bool> step();
  // Runs to the end, ignoring rows.
  Result<> run();
  void reset();

  bool is_null(int column) const;
  // Typed reads; NULL or another storage class is an error naming the column.
  Result<std::string> text(int column) const;
  Result<std::int64_t> integer(int column) const;

 private:
  struct Finalize {
    void operator()(sqlite3_stmt* stmt) const;
  };
  Result<> check(int rc) const;
  std::unique_ptr<sqlite3_stmt, Finalize> stmt_;
};

// What a file's last commit left in it, read without a transaction: any connection's commit, in
// this process or another, changes it. Equal stamps mean the same committed content.
struct CommitStamp {
  std::array<std::uint32_t, 4> words{};
  bool operator==(const CommitStamp&) const = default;
};

// Flags for Connection::open.
enum class OpenMode { ReadWriteCreate, ReadOnly };

class Connection {
 public:
  // Refuses a path that passes through a symbolic link anywhere (SQLITE_CANTOPEN_SYMLINK).
  static Result<Connection> open(const std::filesystem::path& path, OpenMode mode);

  Connection(Connection&&) noexcept = default;
  Connection& operator=(Connection&&) noexcept = default;
  ~Connection();

  // Runs one or more statements separated by semicolons.
  Result<> exec(std::string_view sql);
  Result<Statement> prepare(std::string_view sql);
  // A prepared statement kept for this connection's life, reset and unbound, ready to bind.
  Result<Statement*> cached(const std::string& sql);
  // SQLite's data version: it changes whenever another connection has committed to the file.
  Result<std::int64_t> data_version();
  // The file's commit stamp, costing a few loads from memory in WAL mode (the write-ahead log
  // index's header, which every commit rewrites) and one read of the file's change counter
  // otherwise; nothing when neither can be read.
  std::optional<CommitStamp> commit_stamp();
  Result<> set_busy_timeout(int milliseconds);
  // Plans chosen without looking at bound values, so that a cached statement whose LIKE
  // pattern is a parameter is not prepared again each time the pattern changes.
  Result<> plan_without_bindings();
  // Whether a transaction is open: statements run so far are not committed yet.
  bool in_transaction() const;
  // Work for when the open transaction ends, told whether it committed, in the order given. The
  // code that opened the transaction for others' statements (the worker's group) calls
  // transaction_ended() once it committed or rolled back.
  void at_transaction_end(std::move_only_function<void(bool committed)> action);
  void transaction_ended(bool committed);
  // Whether SQLite opened the main file read-only (it does so silently for protected files).
  bool is_read_only() const;
  // The last error on this connection, for a failed call.
  SqliteError last_error(int rc) const;
  sqlite3* raw() const { return db_.get(); }

 private:
  struct Close {
    void operator()(sqlite3* db) const;
  };
  Connection() = default;
  // Closed with sqlite3_close_v2, so statements still alive only delay the close.
  std::unique_ptr<sqlite3, Close> db_;
  std::unordered_map<std::string, Statement> cache_;
  std::vector<std::move_only_function<void(bool)>> at_transaction_end_;
  // The log index's header as SQLite maps it for this connection; valid while it is open.
  const volatile std::uint32_t* log_header_ = nullptr;
  enum class StampSource { Unknown, LogIndex, FileHeader, None };
  StampSource stamp_source_ = StampSource::Unknown;
};

// Reads a single integer from a one-row query, such as a pragma or COUNT(*).
Result<std::int64_t> query_integer(Connection& connection, std::string_view sql);

}  // namespace hoana::userdata::sqlite
