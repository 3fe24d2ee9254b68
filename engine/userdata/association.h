// Which word the user committed right after which other word, in "user_association.db".
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/userdata/capacity.h"
#include "engine/userdata/database.h"
#include "engine/userdata/kept_reads.h"

namespace hoana::userdata::association {

struct AssociationPair {
  std::string prev_word;
  std::string prev_tl;
  std::string next_word;
  std::string next_tl;
};

struct FollowingRow {
  std::string next_word;
  std::string next_tl;
  std::int64_t count = 0;
  std::int64_t last_used_ms = 0;
  bool operator==(const FollowingRow&) const = default;
};

struct AssociationRow {
  std::string prev_word;
  std::string prev_tl;
  std::string next_word;
  std::string next_tl;
  std::int64_t count = 0;
  bool operator==(const AssociationRow&) const = default;
};

inline constexpr std::string_view kStoreName = "UserAssociationStore";
inline constexpr std::string_view kFileName = "user_association.db";

sqlite::Result<> apply_schema(sqlite::Connection& connection);
sqlite::Result<> create_current(sqlite::Connection& connection);
// Brings an old table with the five required columns to the current layout inside the schema
// step's transaction; rows that coincide once a NULL reading reads as '' are merged.
sqlite::Result<> rebuild_to_v6(sqlite::Connection& connection);

class UserAssociationStore {
 public:
  UserAssociationStore(std::filesystem::path path, database::JournalMode journal,
                       capacity::CapacityLimits limits = capacity::LearningCapacity::association());

  void open() { database_.open(); }
  bool is_ready() const { return database_.is_ready(); }
  database::UserDataDatabase& database() { return database_; }

  // Queued: one transaction for the pairs whose two words are both non-empty.
  void record(const std::vector<AssociationPair>& pairs);
  // The words that followed prev_word: exact reading first, then none, then other readings.
  // Kept until the file changes: every key of one input asks after the same word.
  std::optional<std::vector<FollowingRow>> rows_following(std::string_view prev_word,
                                                          std::string_view prev_tl,
                                                          std::uint64_t limit);
  std::optional<std::vector<AssociationRow>> all_rows();
  std::expected<std::uint64_t, database::UserDataDatabaseError> import_merge(
      std::vector<AssociationRow> rows);
  std::expected<void, database::UserDataDatabaseError> delete_all();

 private:
  database::UserDataDatabase database_;
  capacity::LearningCapacity capacity_;
  std::shared_ptr<database::KeptReads<std::vector<FollowingRow>>> kept_ =
      std::make_shared<database::KeptReads<std::vector<FollowingRow>>>(256);
};

}  // namespace hoana::userdata::association
