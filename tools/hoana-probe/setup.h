// What the developer probe does around the engine's entry: the dictionaries it installs
// before the first request, and the request bytes it reads from its command line.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hoana::probe {

struct Options {
  // Dictionaries directory to install before the first request, when set.
  std::optional<std::filesystem::path> dict_dir;
  // User-data directory to open before the first request, when set.
  std::optional<std::filesystem::path> user_data_dir;
  // Install nothing, not even the build tree's dictionaries.
  bool no_dict = false;
  // Requests are hex bytes, sent unchanged.
  bool hex = false;
};

// Installs the dictionary set in dir ("dictionary.fst", "dictionary.bin", "association.bin",
// and "syllables.fst" when it is there) through a lexicon Install request, as the desktop core
// does on the first key; the error is one line naming the directory and the reason.
std::expected<void, std::string> install_dictionaries(const std::filesystem::path& dir);

// Opens the user-data stores in dir (made absolute) through a user-data Open request, in the
// foreground; a refusal is one line naming the directory and the reason.
std::expected<void, std::string> open_user_data(const std::filesystem::path& dir);

// Waits, bounded, for the user-data writes still queued, so that nothing is lost at exit.
void drain_user_data();

// "0a 02 08 01" or "0A0208": pairs of hex digits, blanks between pairs allowed.
std::expected<std::string, std::string> parse_hex(std::string_view text);

// The bytes of one request written in protobuf text form, or hex with options.hex.
std::expected<std::string, std::string> request_bytes(std::string_view text,
                                                      const Options& options);

// The engine's answer to the bytes, in protobuf text form.
std::string answer_text(std::string_view bytes, bool single_line);

}  // namespace hoana::probe
