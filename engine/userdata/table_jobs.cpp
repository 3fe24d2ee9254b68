/*
 * Emptying a table runs as one job on the writer connection that the database hands over, and
 * binding works on a statement the caller keeps; a failed delete or bind goes back as the result.
 */
#include "engine/userdata/table_jobs.h"

#include <string>

namespace hoana::userdata::database {

std::expected<void, UserDataDatabaseError> delete_all_rows(UserDataDatabase& database,
                                                           std::string_view table) {
  // The table name is a store constant, never outside text.
  return database.perform([sql = "DELETE FROM " + std::string(table)](sqlite::Connection& writer)
                              -> std::expected<void, UserDataDatabaseError> {
    if (auto deleted = writer.exec(sql); !deleted) return from_sqlite(std::move(deleted));
    (void)writer.exec("VACUUM;");
    return {};
  });
}

sqlite::Result<> bind_texts(sqlite::Statement& statement,
                            std::initializer_list<std::string_view> texts) {
  int index = 1;
  for (std::string_view text : texts) {
    // The first failure ends the loop and leaves the later parameters unbound.
    if (auto bound = statement.bind(index++, text); !bound) return bound;
  }
  return {};
}

}  // namespace hoana::userdata::database
