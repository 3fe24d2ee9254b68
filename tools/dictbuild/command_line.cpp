/*
 * Reads the arguments, then builds, writes and reports the dictionary set. Each step runs only if
 * the one before it succeeded, and the first error ends the run. Wrong arguments give status 2 and
 * a failed step gives 1.
 */
#include "tools/dictbuild/command_line.h"

#include <charconv>
#include <filesystem>
#include <ostream>
#include <string>

namespace hoana::dictbuild {

namespace {

constexpr std::string_view kUsage = "usage: dictbuild --data DIR --out DIR [--dump] [--hold-out]\n";

}  // namespace

std::expected<std::uint32_t, BuildError> build_timestamp(std::optional<std::string_view> epoch) {
  if (!epoch || epoch->empty()) return 0;
  std::uint32_t seconds = 0;
  const char* end = epoch->data() + epoch->size();
  auto [ptr, ec] = std::from_chars(epoch->data(), end, seconds);
  // Both tests are needed: from_chars reports a sign or an overflow as an error, but reads 12 from
  // 12s and merely stops early.
  if (ec != std::errc() || ptr != end) {
    return std::unexpected(BuildError{BuildError::Kind::Environment,
                                      "SOURCE_DATE_EPOCH `" + std::string(*epoch) +
                                          "` is not a number of seconds between 0 and 4294967295"});
  }
  return seconds;
}

int run(std::span<const std::string_view> args, std::optional<std::string_view> epoch,
        std::ostream& out, std::ostream& err) {
  std::optional<std::filesystem::path> data_dir;
  std::optional<std::filesystem::path> out_dir;
  bool dump = false;
  CorpusPart corpus_part = CorpusPart::Whole;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // An option given last, without its value, falls through to the unexpected-argument error;
    // when one is repeated, the later value wins.
    if ((arg == "--data" || arg == "--out") && i + 1 < args.size()) {
      (arg == "--data" ? data_dir : out_dir) = std::filesystem::path(args[++i]);
    } else if (arg == "--dump") {
      dump = true;
    } else if (arg == "--hold-out") {
      corpus_part = CorpusPart::Training;
    } else {
      err << "dictbuild: unexpected argument `" << arg << "`\n" << kUsage;
      return 2;
    }
  }
  if (!data_dir || !out_dir) {
    err << kUsage;
    return 2;
  }

  const auto fail = [&](const BuildError& e) {
    err << "dictbuild: " << e.describe() << "\n";
    return 1;
  };
  auto timestamp = build_timestamp(epoch);
  // A bad epoch fails here, before the build starts.
  if (!timestamp) return fail(timestamp.error());
  auto set = build_dictionary_set(*data_dir, BuildOptions{*timestamp, 0, corpus_part});
  if (!set) return fail(set.error());
  if (auto written = write_dictionary_set(*set, *out_dir); !written) return fail(written.error());
  // Printed after writing, so a failed write leaves out empty.
  if (dump) print_dump(*set, out);
  print_summary(*set, out);
  return 0;
}

}  // namespace hoana::dictbuild
