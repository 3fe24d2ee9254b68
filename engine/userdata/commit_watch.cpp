#include "engine/userdata/commit_watch.h"

namespace hoana::userdata::database {

// The writer's data version moves only with other connections' commits; read around the stamps
// (version first before, last after), it shows that no such commit fell between them.
CommitWatch CommitWatch::before(sqlite::Connection& writer) {
  CommitWatch watch;
  if (auto version = writer.data_version()) watch.version_ = *version;
  if (watch.version_) watch.stamp_ = writer.commit_stamp();
  return watch;
}

std::optional<CommitWatch::Stamps> CommitWatch::after(sqlite::Connection& writer) const {
  if (!version_ || !stamp_) return std::nullopt;
  const auto stamp = writer.commit_stamp();
  if (!stamp) return std::nullopt;
  const auto version = writer.data_version();
  if (!version || *version != *version_) return std::nullopt;
  return Stamps{*stamp_, *stamp};
}

}  // namespace hoana::userdata::database
