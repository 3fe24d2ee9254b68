// A store set opened in a private temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/lexicon/tests/test_files.h"
#include "engine/userdata/stores.h"
#include "engine/userdata/tests/store_fixture.h"

namespace hoana::userdata::testing {

class UserDataFixture : public ::testing::Test {
 protected:
  void SetUp() override { open_stores(); }

  // Builds and opens the stores of the directory; earlier ones are dropped first.
  void open_stores() {
    stores_.reset();
    stores_ =
        std::make_shared<stores::UserDataStores>(stores::UserDataStores::in_directory(dir_.path()));
    stores_->open_blocking();
  }

  // Runs SQL on the named store file through a connection of the test's own.
  void exec(std::string_view file_name, std::string_view sql) {
    sqlite::Connection connection = connect(dir_ / file_name);
    testing::exec(connection, sql);
  }
  std::int64_t query(std::string_view file_name, std::string_view sql) {
    return testing::query(dir_ / file_name, sql);
  }

  lexicon::testing::TempDir dir_;
  std::shared_ptr<stores::UserDataStores> stores_;
};

}  // namespace hoana::userdata::testing
