#include "engine/userdata/open_job.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "engine/log/log.h"
#include "engine/userdata/file_checks.h"
#include "engine/userdata/private_files.h"
#include "engine/userdata/schema_probes.h"
#include "engine/userdata/snapshot.h"

namespace hoana::userdata::database {

namespace {

constexpr std::string_view kTarget = "userdata::database";
// Two processes making the same new file at once can meet in a lock that SQLite breaks at once
// instead of waiting (one of them must give up the read it holds): that one opens again.
constexpr int kOpenAttempts = 5;

using Step = std::expected<void, UserDataDatabaseError>;

template <typename T>
std::expected<T, UserDataDatabaseError> lift(sqlite::Result<T> result) {
  return from_sqlite(std::move(result));
}

// The store file and the journals SQLite keeps beside it.
constexpr std::string_view kStoreFiles[] = {"", "-wal", "-shm", "-journal"};

// The job with its store in the real directory, once that exists. SQLite's no-follow open
// refuses a link anywhere in the path: the folders above the store are the user's to link (a
// home on another disk), only the store's own files must not be links, since a link there would
// let whoever placed it choose where the user's words are written.
std::expected<OpenJob, UserDataDatabaseError> located(const OpenJob& job) {
  const std::filesystem::path directory =
      job.path.has_parent_path() ? job.path.parent_path() : std::filesystem::path(".");
  if (auto made = private_files::create_directories(directory)) {
    return std::unexpected(UserDataDatabaseError::io(made));
  }
  OpenJob at = job;
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(directory, error);
  if (error) return std::unexpected(UserDataDatabaseError::io(error));
  at.path = real / job.path.filename();
  for (std::string_view suffix : kStoreFiles) {
    std::filesystem::path file = at.path;
    file += suffix;
    if (private_files::is_link(file)) {
      return std::unexpected(UserDataDatabaseError::link(file.string()));
    }
  }
  return at;
}

std::expected<sqlite::Connection, UserDataDatabaseError> open_writer(const OpenJob& job) {
  remove_abandoned_copies(job.path);
  if (auto made = private_files::create_file(job.path)) {
    if (made == std::errc::too_many_symbolic_link_levels) {
      return std::unexpected(UserDataDatabaseError::link(job.path.string()));
    }
    return std::unexpected(UserDataDatabaseError::io(made));
  }
  auto writer = lift(sqlite::Connection::open(job.path, sqlite::OpenMode::ReadWriteCreate));
  if (!writer && writer.error().code() == SQLITE_CANTOPEN_SYMLINK) {
    return std::unexpected(UserDataDatabaseError::link(job.path.string()));
  }
  if (!writer) return writer;
  // SQLite opens a write-protected file read-only without a word; the store could never learn.
  if (writer->is_read_only()) {
    return std::unexpected(
        UserDataDatabaseError::sqlite({SQLITE_READONLY, "attempt to write a readonly database"}));
  }
  return writer;
}

Step prepare_writer(const OpenJob& job, sqlite::Connection& writer) {
  if (auto set = lift(writer.set_busy_timeout(UserDataDatabase::kLongBusyMs)); !set) return set;
  // Before anything below writes: a file of another program, or a damaged one, stays as it is.
  if (auto ours = check_file_is_ours(writer, job.path); !ours) return ours;
  auto version = lift(user_version(writer));
  if (!version) return std::unexpected(version.error());
  if (*version > job.schema.newest_version) {
    return std::unexpected(UserDataDatabaseError::too_new(job.path.string(), *version));
  }
  auto taken_over = lift(is_taken_over(writer));
  if (!taken_over) return std::unexpected(taken_over.error());
  if (!*taken_over) {
    auto tables = lift(has_tables(writer));
    if (!tables) return std::unexpected(tables.error());
    if (*tables) {
      if (auto copied = snapshot_before_takeover(writer, job.path); !copied) return copied;
    }
  }
  const bool wal = job.journal == JournalMode::Wal;
  auto mode = lift(writer.exec(wal ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE"));
  if (!mode) return mode;
  if (!wal) {
    if (auto sync = lift(writer.exec("PRAGMA synchronous = NORMAL")); !sync) return sync;
  }
  if (auto schema = lift(job.schema.schema_step(writer)); !schema) return schema;
  if (!*taken_over && job.schema.takes_over) {
    if (auto marked = lift(mark_taken_over(writer)); !marked) return marked;
  }
  return lift(writer.set_busy_timeout(UserDataDatabase::kShortBusyMs));
}

Step install_reader(const OpenJob& job) {
  auto reader = lift(sqlite::Connection::open(job.path, sqlite::OpenMode::ReadOnly));
  if (!reader) return std::unexpected(reader.error());
  const int reader_busy = job.journal == JournalMode::Delete ? 20 : 0;
  if (auto set = lift(reader->set_busy_timeout(reader_busy)); !set) return set;
  // The typing path reads here on every keystroke. Its cached statements must stay prepared
  // while the typed key changes, and their sorting and grouping must not build file-backed
  // temporary tables, whose pages the heap takes and gives back on every call.
  if (auto plans = lift(reader->plan_without_bindings()); !plans) return plans;
  if (auto temp = lift(reader->exec("PRAGMA temp_store = MEMORY")); !temp) return temp;
  std::lock_guard lock(job.reader->mutex);
  job.reader->connection = std::move(*reader);
  return {};
}

bool lost_a_lock(const UserDataDatabaseError& error) {
  return error.kind() == UserDataDatabaseError::Kind::Sqlite &&
         (error.code() & 0xff) == SQLITE_BUSY;
}

}  // namespace

std::optional<sqlite::Connection> run_open_job(const OpenJob& job) {
  for (int attempt = 1;; ++attempt) {
    auto at = located(job);
    std::expected<sqlite::Connection, UserDataDatabaseError> writer =
        at ? open_writer(*at) : std::unexpected(at.error());
    Step opened = writer ? prepare_writer(*at, *writer) : Step(std::unexpected(writer.error()));
    if (opened) opened = install_reader(*at);
    if (opened) {
      job.ready->store(true, std::memory_order_release);
      log::info(kTarget, "storage.open", "name", job.name);
      return std::move(*writer);
    }
    if (!lost_a_lock(opened.error()) || attempt == kOpenAttempts) {
      log::error(kTarget, "storage.open_failed", "name", job.name, "error",
                 opened.error().describe());
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10 * attempt));
  }
}

}  // namespace hoana::userdata::database
