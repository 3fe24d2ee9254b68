// hoana-probe: puts engine requests, written in protobuf text format, to the engine's entry as
// bytes and prints its answers.
//
//   hoana-probe [--dict DIR | --no-dict] [--user-data DIR] [--hex] 'REQUEST'
//       one request, multi-line answer
//   hoana-probe [--dict DIR | --no-dict] [--user-data DIR] [--hex] -
//       one request per input line, one single-line answer per line
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "tools/hoana-probe/setup.h"

namespace {

constexpr std::string_view kBuildDictionaries = SOWLAN_BUILD_DICTIONARIES_DIR;

constexpr std::string_view kUsage =
    "usage: hoana-probe [--dict DIR | --no-dict] [--user-data DIR] [--hex] (REQUEST | -)\n";

int usage_error(std::string_view message) {
  std::cerr << "hoana-probe: " << message << '\n' << kUsage;
  return 2;
}

// The request's bytes; on failure prints the reason as one line on standard error.
std::optional<std::string> read_request(std::string_view text,
                                        const hoana::probe::Options& options) {
  auto bytes = hoana::probe::request_bytes(text, options);
  if (!bytes) {
    std::cerr << "hoana-probe: cannot parse request: " << bytes.error() << '\n';
    return std::nullopt;
  }
  return std::move(*bytes);
}

}  // namespace

int main(int argc, char** argv) {
  hoana::probe::Options options;
  std::optional<std::string> request_text;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--dict" || arg == "--user-data") {
      if (i + 1 >= argc) return usage_error(std::string(arg) + " needs a directory");
      (arg == "--dict" ? options.dict_dir : options.user_data_dir) = argv[++i];
    } else if (arg == "--no-dict") {
      options.no_dict = true;
    } else if (arg == "--hex") {
      options.hex = true;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (request_text) {
      return usage_error("one request (or -) only");
    } else {
      request_text = std::string(arg);
    }
  }
  if (!request_text) return usage_error("no request given");
  if (options.no_dict && options.dict_dir)
    return usage_error("--dict and --no-dict exclude each other");

  // Without --dict, the dictionaries the build wrote, when there are any.
  std::error_code ignored;
  if (!options.no_dict && !options.dict_dir &&
      std::filesystem::is_directory(kBuildDictionaries, ignored)) {
    options.dict_dir = kBuildDictionaries;
  }
  if (options.dict_dir) {
    if (auto installed = hoana::probe::install_dictionaries(*options.dict_dir); !installed) {
      std::cerr << "hoana-probe: " << installed.error() << '\n';
      return 2;
    }
  }

  if (options.user_data_dir) {
    if (auto opened = hoana::probe::open_user_data(*options.user_data_dir); !opened) {
      std::cerr << "hoana-probe: " << opened.error() << '\n';
      return 2;
    }
  }

  if (*request_text != "-") {
    const auto bytes = read_request(*request_text, options);
    if (!bytes) return 2;
    std::cout << hoana::probe::answer_text(*bytes, false);
    hoana::probe::drain_user_data();
    return 0;
  }

  // Line mode: every input line gets exactly one output line, so that answers stay aligned with
  // requests; a line that does not parse gets an empty answer and the exit status becomes 2.
  int status = 0;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (const auto bytes = read_request(line, options)) {
      std::cout << hoana::probe::answer_text(*bytes, true) << '\n';
    } else {
      std::cout << '\n';
      status = 2;
    }
  }
  std::cout.flush();
  hoana::probe::drain_user_data();
  return status;
}
