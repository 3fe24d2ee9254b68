// A store set opened in a private temporary directory, with a side connection that writes rows
// exactly as a test needs them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/lexicon/tests/test_files.h"
#include "engine/userdata/sqlite.h"
#include "engine/userdata/stores.h"

namespace hoana::userdata::testing {

class UserDataFixture : public ::testing::Test {
 protected:
  void SetUp() override { open_stores(); }

  void open_stores() {
    stores_ =
        std::make_shared<stores::UserDataStores>(stores::UserDataStores::in_directory(dir_.path()));
    stores_->open_blocking();
    ASSERT_TRUE(stores_->frequency->is_ready());
    ASSERT_TRUE(stores_->learned_phrases->is_ready());
  }

  // Runs SQL on the named store file through a connection of its own.
  void exec(std::string_view file_name, std::string_view sql) {
    auto connection = sqlite::Connection::open(dir_ / file_name, sqlite::OpenMode::ReadWriteCreate);
    ASSERT_TRUE(connection) << connection.error().message;
    ASSERT_TRUE(connection->set_busy_timeout(5000));
    auto ran = connection->exec(sql);
    ASSERT_TRUE(ran) << ran.error().message << " in " << sql;
  }

  std::int64_t count_rows(std::string_view file_name, std::string_view sql) {
    auto connection = sqlite::Connection::open(dir_ / file_name, sqlite::OpenMode::ReadOnly);
    if (!connection) return -1;
    auto value = sqlite::query_integer(*connection, sql);
    return value ? *value : -1;
  }

  lexicon::testing::TempDir dir_;
  std::shared_ptr<stores::UserDataStores> stores_;
};

}  // namespace hoana::userdata::testing
