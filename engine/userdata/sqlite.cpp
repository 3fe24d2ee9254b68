#include "engine/userdata/sqlite.h"

#include <sqlite3.h>

#include <atomic>
#include <utility>

namespace hoana::userdata::sqlite {

namespace {

SqliteError column_error(int column, int found, std::string_view wanted) {
  static constexpr std::string_view kTypes[] = {"", "integer", "real", "text", "blob", "null"};
  const std::string_view found_name = found >= 1 && found <= 5 ? kTypes[found] : "unknown";
  return {SQLITE_MISMATCH, "invalid column type " + std::string(found_name) + " at index " +
                               std::to_string(column) + ", wanted " + std::string(wanted)};
}

// SQLite hands each connection's page cache a block of 20 pages (about 87 KiB) at its first
// transaction and writes a header into every page of it, so the whole block is resident at once
// even when the file has three pages. The stores keep eight connections open, most of them on
// small files: without the block, a cache takes each page as it reads it, up to the same
// cache_size. The setting is the library's, for the whole process, and can only be made before
// SQLite starts; it is left alone when something else started it first.
void configure_library_once() {
  static const bool configured = [] {
    return sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK;
  }();
  (void)configured;
}

}  // namespace

void Statement::Finalize::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

Result<> Statement::check(int rc) const {
  if (rc == SQLITE_OK) return {};
  sqlite3* db = sqlite3_db_handle(stmt_.get());
  return std::unexpected(SqliteError{rc, sqlite3_errmsg(db)});
}

Result<> Statement::bind(int index, std::string_view text) {
  return check(sqlite3_bind_text(stmt_.get(), index, text.data(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT));
}

Result<> Statement::bind(int index, std::int64_t value) {
  return check(sqlite3_bind_int64(stmt_.get(), index, value));
}

Result<bool> Statement::step() {
  const int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The statement's own code; sqlite3_errmsg holds the detailed message.
  auto failed = check(rc);
  sqlite3_reset(stmt_.get());
  return std::unexpected(failed.error());
}

Result<> Statement::run() {
  for (;;) {
    auto row = step();
    if (!row) return std::unexpected(row.error());
    if (!*row) return {};
  }
}

void Statement::reset() {
  sqlite3_reset(stmt_.get());
  sqlite3_clear_bindings(stmt_.get());
}

bool Statement::is_null(int column) const {
  return sqlite3_column_type(stmt_.get(), column) == SQLITE_NULL;
}

Result<std::string> Statement::text(int column) const {
  const int type = sqlite3_column_type(stmt_.get(), column);
  if (type != SQLITE_TEXT) return std::unexpected(column_error(column, type, "text"));
  const auto* bytes = sqlite3_column_text(stmt_.get(), column);
  const int size = sqlite3_column_bytes(stmt_.get(), column);
  return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

Result<std::int64_t> Statement::integer(int column) const {
  const int type = sqlite3_column_type(stmt_.get(), column);
  if (type != SQLITE_INTEGER) return std::unexpected(column_error(column, type, "integer"));
  return sqlite3_column_int64(stmt_.get(), column);
}

void Connection::Close::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

Connection::~Connection() {
  // Statements first: the connection then closes at once instead of lingering as a zombie.
  cache_.clear();
}

Result<Connection> Connection::open(const std::filesystem::path& path, OpenMode mode) {
  // No link anywhere in the path, and none for the journals: a store is written where it is.
  const int flags = (mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY
                                                : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                    SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
  configure_library_once();
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  Connection connection;
  connection.db_.reset(db);
  if (rc != SQLITE_OK) {
    return std::unexpected(SqliteError{rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)});
  }
  sqlite3_extended_result_codes(db, 1);
  return connection;
}

SqliteError Connection::last_error(int rc) const {
  return {rc, db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(rc)};
}

Result<> Connection::exec(std::string_view sql) {
  const std::string text(sql);
  char* message = nullptr;
  const int rc = sqlite3_exec(db_.get(), text.c_str(), nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return {};
  SqliteError error{rc, message ? message : sqlite3_errstr(rc)};
  sqlite3_free(message);
  return std::unexpected(std::move(error));
}

Result<Statement> Connection::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  const int rc =
      sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) return std::unexpected(last_error(rc));
  return Statement(stmt);
}

Result<Statement*> Connection::cached(const std::string& sql) {
  if (auto found = cache_.find(sql); found != cache_.end()) {
    found->second.reset();
    return &found->second;
  }
  auto prepared = prepare(sql);
  if (!prepared) return std::unexpected(prepared.error());
  return &cache_.emplace(sql, std::move(*prepared)).first->second;
}

Result<std::int64_t> Connection::data_version() {
  // Never destroyed: detached store workers may still commit while the process exits.
  static const std::string& kDataVersion = *new std::string("PRAGMA data_version");
  auto statement = cached(kDataVersion);
  if (!statement) return std::unexpected(statement.error());
  const auto read = [&]() -> Result<std::int64_t> {
    auto row = (*statement)->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) return std::unexpected(SqliteError{SQLITE_DONE, "data_version returned no rows"});
    return (*statement)->integer(0);
  };
  Result<std::int64_t> version = read();
  // Reset at once: a statement left on its row would hold the read transaction open.
  (*statement)->reset();
  return version;
}

std::optional<CommitStamp> Connection::commit_stamp() {
  if (stamp_source_ == StampSource::None) return std::nullopt;
  if (stamp_source_ == StampSource::LogIndex) {
    // The index header's change counter, last frame and salts; a commit rewrites them all
    // before it counts as committed, and a log started again has new salts.
    CommitStamp stamp{{log_header_[2], log_header_[4], log_header_[8], log_header_[9]}};
    std::atomic_thread_fence(std::memory_order_acquire);
    return stamp;
  }
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db_.get(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
      file == nullptr || file->pMethods == nullptr) {
    stamp_source_ = StampSource::None;
    return std::nullopt;
  }
  if (stamp_source_ == StampSource::Unknown) {
    auto mode = prepare("PRAGMA journal_mode");
    bool wal = false;
    if (mode && mode->step().value_or(false)) wal = mode->text(0).value_or("") == "wal";
    if (!wal) stamp_source_ = StampSource::FileHeader;
    if (wal) {
      void volatile* region = nullptr;
      constexpr int kRegionSize = 32768;
      if (file->pMethods->iVersion < 2 ||
          file->pMethods->xShmMap(file, 0, kRegionSize, 0, &region) != SQLITE_OK) {
        stamp_source_ = StampSource::None;
        return std::nullopt;
      }
      // An index no connection has written yet: asked again next time.
      if (region == nullptr) return std::nullopt;
      log_header_ = static_cast<const volatile std::uint32_t*>(region);
      stamp_source_ = StampSource::LogIndex;
      return commit_stamp();
    }
  }
  // Without a log, every commit counts up the file change counter at byte 24.
  unsigned char counter[4] = {};
  if (file->pMethods->xRead(file, counter, 4, 24) != SQLITE_OK) return std::nullopt;
  return CommitStamp{{static_cast<std::uint32_t>(counter[0] << 24 | counter[1] << 16 |
                                                 counter[2] << 8 | counter[3]),
                      0, 0, 0}};
}

Result<> Connection::set_busy_timeout(int milliseconds) {
  const int rc = sqlite3_busy_timeout(db_.get(), milliseconds);
  if (rc != SQLITE_OK) return std::unexpected(last_error(rc));
  return {};
}

Result<> Connection::plan_without_bindings() {
  const int rc = sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
  if (rc != SQLITE_OK) return std::unexpected(last_error(rc));
  return {};
}

bool Connection::in_transaction() const { return sqlite3_get_autocommit(db_.get()) == 0; }

void Connection::at_transaction_end(std::move_only_function<void(bool committed)> action) {
  at_transaction_end_.push_back(std::move(action));
}

void Connection::transaction_ended(bool committed) {
  // Taken first, so that none runs twice.
  auto actions = std::exchange(at_transaction_end_, {});
  for (auto& action : actions) action(committed);
}

bool Connection::is_read_only() const { return sqlite3_db_readonly(db_.get(), "main") == 1; }

Result<std::int64_t> query_integer(Connection& connection, std::string_view sql) {
  auto statement = connection.prepare(sql);
  if (!statement) return std::unexpected(statement.error());
  auto row = statement->step();
  if (!row) return std::unexpected(row.error());
  if (!*row) return std::unexpected(SqliteError{SQLITE_DONE, "query returned no rows"});
  return statement->integer(0);
}

}  // namespace hoana::userdata::sqlite
