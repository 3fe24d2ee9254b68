// Routes one engine request to the service that serves its payload, for the developer probe.
// The engine's single entry takes this over once it exists; until then the probe calls the
// services directly and answers payloads that no service serves yet with an error code.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "protos/envelope.pb.h"

namespace hoana::probe {

struct Options {
  // Dictionaries directory to install before the first request, when set.
  std::optional<std::filesystem::path> dict_dir;
  // User-data directory to open before the first request, when set.
  std::optional<std::filesystem::path> user_data_dir;
};

engine::Response answer(const engine::Request& request);

// Installs the dictionary set in dir ("dictionary.fst", "dictionary.bin", "association.bin",
// and "syllables.fst" when it is there) through a lexicon Install request, as the desktop core
// does on the first key; the error is one line naming the directory and the reason.
std::expected<void, std::string> install_dictionaries(const std::filesystem::path& dir);

// Opens the user data in dir (made absolute) with an open request in the foreground, as the
// desktop core does on the first key; the error is the refusal's one line.
std::expected<void, std::string> open_user_data(const std::filesystem::path& dir);

// Waits, bounded, for user-data writes still queued; called before the probe exits.
void drain_user_data();

}  // namespace hoana::probe
