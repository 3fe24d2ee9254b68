// Jobs that the learning stores share: emptying a table, binding a row of texts.
#pragma once

#include <expected>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/userdata/database.h"

namespace hoana::userdata::database {

// Deletes every row of the table, then gives the space back (a failed VACUUM is ignored).
std::expected<void, UserDataDatabaseError> delete_all_rows(UserDataDatabase& database,
                                                           std::string_view table);

// Binds texts to parameters 1, 2, ... in order.
sqlite::Result<> bind_texts(sqlite::Statement& statement,
                            std::initializer_list<std::string_view> texts);

// Steps the statement to its end, decoding every row; the first failure is the answer.
template <typename Decode>
auto collect_rows(sqlite::Statement& statement, Decode&& decode) -> sqlite::Result<
    std::vector<typename std::invoke_result_t<Decode&, const sqlite::Statement&>::value_type>> {
  std::vector<typename std::invoke_result_t<Decode&, const sqlite::Statement&>::value_type> rows;
  for (;;) {
    auto row = statement.step();
    if (!row) return std::unexpected(row.error());
    if (!*row) return rows;
    auto decoded = decode(statement);
    if (!decoded) return std::unexpected(decoded.error());
    rows.push_back(std::move(*decoded));
  }
}

}  // namespace hoana::userdata::database
