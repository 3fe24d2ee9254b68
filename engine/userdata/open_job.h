// The open of a store file, run as the first message on the store's worker.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/userdata/database.h"

namespace hoana::userdata::database {

struct OpenJob {
  std::filesystem::path path;
  SchemaDescription schema;
  std::string name;
  JournalMode journal = JournalMode::Wal;
  std::shared_ptr<ReaderSlot> reader;
  std::shared_ptr<std::atomic<bool>> ready;
};

// Opens and prepares the file, installs the reader and raises the ready flag; the writer
// connection on success, nothing (logged) on failure.
std::optional<sqlite::Connection> run_open_job(const OpenJob& job);

}  // namespace hoana::userdata::database
