/*
 * Prepares the engine for the probe and carries requests to it and answers back. Dictionaries and
 * user data are opened first, then request_bytes turns the typed text into protobuf bytes and
 * answer_text puts those through the engine's dispatch and prints the decoded response. Engine
 * state is shared by the process, so what is installed or opened here holds for each later
 * request, and queued writes are drained at the end.
 */
#include "tools/hoana-probe/setup.h"

#include <chrono>

#include "engine/dispatch/dispatch.h"
#include "engine/lexicon/requests.h"
#include "engine/userdata/handle.h"
#include "protos/envelope.pb.h"
#include "protos/text_format.h"

namespace hoana::probe {

namespace {

// The -1 for other characters can't be confused with a digit, whose values run from 0 to 15.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::expected<void, std::string> install_dictionaries(const std::filesystem::path& dir) {
  std::error_code ignored;
  const std::filesystem::path base = std::filesystem::absolute(dir, ignored);
  engine::InstallRequest install;
  install.set_trie_path(base / "dictionary.fst");
  install.set_dictionary_bin_path(base / "dictionary.bin");
  install.set_association_bin_path(base / "association.bin");
  // Only this file may be absent without an error, since its path is then left out of the request.
  if (std::filesystem::exists(base / "syllables.fst", ignored)) {
    install.set_syllable_inventory_path(base / "syllables.fst");
  }
  const auto installed = lexicon::requests::handle_install(install);
  if (installed) return {};
  return std::unexpected("cannot install the dictionaries in " + base.string() + ": " +
                         installed.error().describe());
}

std::expected<void, std::string> open_user_data(const std::filesystem::path& dir) {
  std::error_code ignored;
  engine::UserDataRequest request;
  // An empty directory stays empty, so that it is refused rather than read as the current one.
  if (!dir.empty()) {
    request.mutable_open()->set_directory(std::filesystem::absolute(dir, ignored).string());
  }
  // The handle is one instance for the whole process, the same one that drain_user_data waits on.
  auto opened = userdata::handle::UserDataHandle::instance().handle(request);
  if (opened) return {};
  return std::unexpected("cannot open the user data in " + dir.string() + ": " +
                         opened.error().describe());
}

void drain_user_data() {
  using namespace std::chrono_literals;
  (void)userdata::handle::UserDataHandle::instance().drain(10s);
}

// Spaces and tabs may separate bytes but not the two digits of one byte: "4f 0A" gives the bytes
// 79 and 10, while "4 f" is refused. Empty text gives an empty request.
std::expected<std::string, std::string> parse_hex(std::string_view text) {
  std::string bytes;
  // Holds the first digit of a pair, or -1 between bytes. For "4f" it becomes 4, then 4 * 16 + 15
  // = 79 is stored and it returns to -1.
  int high = -1;
  for (const char c : text) {
    if (c == ' ' || c == '\t') {
      if (high >= 0) return std::unexpected(std::string("hex digits come in pairs"));
      continue;
    }
    const int value = hex_value(c);
    if (value < 0) return std::unexpected("not a hex digit: '" + std::string(1, c) + "'");
    if (high < 0) {
      high = value;
    } else {
      bytes.push_back(static_cast<char>(high * 16 + value));
      high = -1;
    }
  }
  // A digit still waiting here means an odd number of digits, as in "4f0".
  if (high >= 0) return std::unexpected(std::string("hex digits come in pairs"));
  return bytes;
}

std::expected<std::string, std::string> request_bytes(std::string_view text,
                                                      const Options& options) {
  // Hex input is passed on without being parsed as a request, so malformed bytes can reach the
  // engine's own decoder.
  if (options.hex) return parse_hex(text);
  return protos::text_to_bytes(text, engine::Request::default_instance().GetTypeName());
}

std::string answer_text(std::string_view bytes, bool single_line) {
  const std::string answer = dispatch::process_request(bytes);
  engine::Response response;
  // The engine answers in bytes, so a decoding failure is put into the printed text, which keeps
  // one answer for each request.
  if (!response.ParseFromString(answer)) return "(the engine's answer does not decode)";
  return protos::to_text(response, single_line);
}

}  // namespace hoana::probe
