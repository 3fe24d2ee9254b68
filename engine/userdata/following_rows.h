// The followers of one word, read class by class of the word's reading.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/userdata/association.h"
#include "engine/userdata/sqlite.h"

namespace hoana::userdata::association {

// Rows of prev_word with the reading prev_tl first, then those without a reading, then the
// others, each class by count, then last use (latest first), then id; at most `limit` rows.
// Every class is an indexed walk in that order that stops at the limit, so a word with thousands
// of followers costs what its first rows cost. Call inside a read transaction.
sqlite::Result<std::vector<FollowingRow>> read_following(sqlite::Connection& reader,
                                                         std::string_view prev_word,
                                                         std::string_view prev_tl,
                                                         std::int64_t limit);

}  // namespace hoana::userdata::association
