// A store set in a fresh temporary directory for the user-data benchmarks, removed at the end.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/userdata/sqlite.h"
#include "engine/userdata/stores.h"

namespace hoana::userdata::bench {

class BenchStores {
 public:
  BenchStores() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "sowlan-bench.XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    dir_ = tmpl;
    open();
  }
  ~BenchStores() {
    stores_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  void open() {
    stores_.reset();
    stores_ = std::make_shared<stores::UserDataStores>(stores::UserDataStores::in_directory(dir_));
    stores_->open_blocking();
  }

  // Runs SQL that must succeed on the named store file.
  void exec(std::string_view file_name, const std::string& sql) {
    auto connection = sqlite::Connection::open(dir_ / file_name, sqlite::OpenMode::ReadWriteCreate);
    if (!connection || !connection->set_busy_timeout(5000) || !connection->exec(sql)) std::abort();
  }

  stores::UserDataStores& stores() { return *stores_; }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::shared_ptr<stores::UserDataStores> stores_;
};

}  // namespace hoana::userdata::bench
