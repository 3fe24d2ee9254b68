// Shared by the source-reader tests: fixture files and a readable form of entries.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/dictbuild/source_entry.h"
#include "tools/dictbuild/source_error.h"

namespace hoana::dictbuild::testing {

inline std::filesystem::path fixture_dir() {
  return std::filesystem::path(SOWLAN_SOURCE_DIR) / "tools/dictbuild/tests/fixtures/dictsource";
}

// A fixture's bytes, kept alive for the NamedText that views them.
struct Fixture {
  std::string bytes;
  NamedText text;

  explicit Fixture(const std::string& relative) {
    auto path = fixture_dir() / relative;
    auto read = read_text_file(path);
    EXPECT_TRUE(read) << path;
    bytes = read ? std::move(*read) : std::string();
    text = NamedText{bytes, path.string()};
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;
};

// "hanji|reading|subcollections|type|row", subcollections as names joined by "+".
inline std::string describe(const SourceEntry& e) {
  std::string subs;
  for (std::size_t bit = 0; bit < subcollection::kCount; ++bit) {
    if (e.subcollections & (1u << bit)) {
      if (!subs.empty()) subs += '+';
      subs += subcollection::name(bit);
    }
  }
  return e.hanji + "|" + e.reading + "|" + subs + "|" + std::string(to_string(e.type)) + "|" +
         std::to_string(e.row_id);
}

inline std::vector<std::string> describe_all(const std::vector<SourceEntry>& entries,
                                             SourceFile file) {
  std::vector<std::string> out;
  for (const SourceEntry& e : entries) {
    if (e.file == file) out.push_back(describe(e));
  }
  return out;
}

// "line kind" of every odd row of one file, in the order they were noted.
inline std::vector<std::string> odd_rows(const LoadLog& log, SourceFile file) {
  std::vector<std::string> out;
  for (const OddRow& row : log.odd_rows) {
    if (row.file == file)
      out.push_back(std::to_string(row.line) + " " + std::string(to_string(row.kind)));
  }
  return out;
}

}  // namespace hoana::dictbuild::testing
