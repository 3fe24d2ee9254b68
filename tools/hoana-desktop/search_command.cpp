/*
 * Searches the dictionaries for one query and prints a line per result. The search call receives
 * just the query and the settings document, so the lexicon has to be installed, and the user data
 * opened if wanted, in this process beforehand. Each step that fails ends the command with a
 * message and status 1, before any result is printed.
 */
#include "tools/hoana-desktop/search_command.h"

#include <filesystem>
#include <optional>
#include <string>

#include "desktop/core/engine/bridge.h"
#include "desktop/core/engine/dictionary_artifacts.h"
#include "desktop/core/engine/dictionary_search.h"
#include "desktop/core/engine/dictionary_version.h"
#include "desktop/core/engine/lexicon.h"
#include "desktop/storage/settings_file_store.h"
#include "protos/userdata.pb.h"

namespace hoana::desktop_tool {
namespace {

namespace artifacts = desktop_core::dictionary_artifacts;
namespace lexicon = desktop_core::engine::lexicon;
namespace search = desktop_core::engine::dictionary_search;
using desktop_core::settings::document::SettingsDocument;
using desktop_storage::settings_file::SettingsFileStore;

// The views point into the argument list and are valid only as long as it is.
struct SearchLine {
  std::optional<std::string_view> dict;
  std::optional<std::string_view> config;
  std::optional<std::string_view> data;
  std::optional<std::string_view> query;
};

int usage_error(std::ostream& err, std::string_view message) {
  err << "hoana-desktop: " << message << "\nusage: " << kSearchUsage.substr(7);
  return 2;
}

// For command lines that were well formed but could not be carried out.
int failure(std::ostream& err, std::string_view message) {
  err << "hoana-desktop: " << message << '\n';
  return 1;
}

// Opens the user data in this process and waits until its stores are ready.
bool open_user_data(const std::filesystem::path& directory) {
  hoana::engine::Request request;
  // Points into `request`, so it must not be used once the request has been moved into the
  // roundtrip.
  auto* open = request.mutable_user_data()->mutable_open();
  open->set_directory(std::filesystem::absolute(directory).string());
  // Makes the engine finish opening before it answers; otherwise the search could start on stores
  // that are not ready.
  open->set_in_background(false);
  const auto response =
      desktop_core::engine::bridge::roundtrip(std::move(request), "userDataOpen", 0, nullptr);
  // No response, one of another kind, or one without the opened result all count as failure.
  return response && response->has_user_data() && response->user_data().has_opened();
}

// The dash stands for an absent value only; a present but empty text is printed as an empty field.
std::string or_dash(const std::optional<std::string>& text) { return text ? *text : "-"; }

// Source names share one field, joined by commas as in "a,b", so each line keeps its six columns.
void print(const search::DictionarySearchResult& result, std::ostream& out) {
  std::string sources;
  for (const lexicon::DictionarySource source : result.sources) {
    if (!sources.empty()) sources += ',';
    sources += lexicon::source_name(source);
  }
  out << result.key() << '\t' << result.roman << '\t' << or_dash(result.hanji) << '\t'
      << (sources.empty() ? "-" : sources) << '\t' << or_dash(result.moe_url()) << '\t'
      << or_dash(result.chhoe_url()) << '\n';
}

}  // namespace

int search_command(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  SearchLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::optional<std::string_view>* slot = nullptr;
    if (args[i] == "--dict") slot = &line.dict;
    if (args[i] == "--config") slot = &line.config;
    if (args[i] == "--data") slot = &line.data;
    // An argument that names no option is the query, even if it starts with "--"; a second one is
    // refused.
    if (slot == nullptr) {
      if (line.query) return usage_error(err, "search takes one query");
      line.query = args[i];
      continue;
    }
    if (i + 1 == args.size()) return usage_error(err, std::string(args[i]) + " needs a directory");
    *slot = args[++i];
  }
  // Presence is what counts, so an empty query still goes to the search.
  if (!line.dict) return usage_error(err, "search needs --dict DIR");
  if (!line.query) return usage_error(err, "search needs a query");

  // The engine takes absolute paths only.
  const auto located =
      artifacts::DictionaryArtifacts::locate(std::filesystem::absolute(*line.dict));
  if (!located) return failure(err, located.error().describe());
  if (!lexicon::install(*located, artifacts::dictionary_version(artifacts::kProgramVersion))) {
    return failure(err, "the dictionaries in " + std::string(*line.dict) + " did not install");
  }
  // Without --config the search runs with the default settings.
  SettingsDocument document;
  if (line.config) {
    auto loaded = SettingsFileStore(*line.config).load();
    if (!loaded) return failure(err, loaded.error().describe());
    document = std::move(*loaded);
  }
  // Skipped without --data; the search then runs with no user data opened by this command.
  if (line.data && !open_user_data(*line.data)) {
    return failure(err, "the user data in " + std::string(*line.data) + " did not open");
  }
  // No results means no output, and the status is still 0.
  for (const auto& result : search::search(*line.query, document)) print(result, out);
  return 0;
}

}  // namespace hoana::desktop_tool
