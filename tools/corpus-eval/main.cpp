// corpus-eval: word-level accuracy of the dictionary set on the corpus's held-out tenth.
//
//   corpus-eval --data DIR [--limit N] [--sentences N] [--learning N]
//               [--development | --later-articles]
//   (--sentences 0: every sentence; --development measures on a tenth of the training lines,
//   --later-articles on the articles at the end of the file; --learning N types blocks of N
//   sentences as a correcting user)
#include <charconv>
#include <iostream>
#include <string_view>

#include "tools/corpus-eval/corpus_eval.h"

namespace {

constexpr std::string_view kUsage =
    "usage: corpus-eval --data DIR [--limit N] [--sentences N] [--learning N]\n"
    "                   [--development | --later-articles]\n";

}  // namespace

int main(int argc, char** argv) {
  hoana::corpus_eval::Options options;
  bool have_data = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--data" && i + 1 < argc) {
      options.data_dir = argv[++i];
      have_data = true;
    } else if (arg == "--limit" && i + 1 < argc) {
      const std::string_view value = argv[++i];
      auto [end, ec] =
          std::from_chars(value.data(), value.data() + value.size(), options.search_limit);
      if (ec != std::errc() || end != value.data() + value.size() || options.search_limit == 0) {
        std::cerr << "corpus-eval: --limit needs a number above 0\n" << kUsage;
        return 2;
      }
    } else if (arg == "--development") {
      options.development = true;
    } else if (arg == "--later-articles") {
      options.later_articles = true;
    } else if (arg == "--learning" && i + 1 < argc) {
      const std::string_view value = argv[++i];
      std::uint64_t count = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), count);
      if (ec != std::errc() || end != value.data() + value.size() || count == 0) {
        std::cerr << "corpus-eval: --learning needs a number above 0\n" << kUsage;
        return 2;
      }
      options.learning = count;
    } else if (arg == "--sentences" && i + 1 < argc) {
      const std::string_view value = argv[++i];
      std::uint64_t count = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), count);
      if (ec != std::errc() || end != value.data() + value.size()) {
        std::cerr << "corpus-eval: --sentences needs a number\n" << kUsage;
        return 2;
      }
      options.sentences = count;
    } else {
      std::cerr << "corpus-eval: unexpected argument `" << arg << "`\n" << kUsage;
      return 2;
    }
  }
  if (!have_data) {
    std::cerr << kUsage;
    return 2;
  }
  auto evaluation = hoana::corpus_eval::evaluate(options);
  if (!evaluation) {
    std::cerr << "corpus-eval: " << evaluation.error() << "\n";
    return 1;
  }
  hoana::corpus_eval::print(*evaluation, options, std::cout);
  return 0;
}
