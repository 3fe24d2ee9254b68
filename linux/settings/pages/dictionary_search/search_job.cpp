/*
 * Runs one search: it makes sure the dictionaries are installed, then turns each engine result
 * into a row and adds links to the leading ones. Jobs share one process-wide marker, so
 * overlapping searches lead to a single install. A failed install is returned as a value of its
 * own, which lets the page tell it from a search that found nothing.
 */
#include "linux/settings/pages/dictionary_search/search_job.h"

#include "desktop/core/engine/dictionary_artifacts.h"
#include "desktop/core/engine/dictionary_version.h"
#include "desktop/core/engine/lexicon.h"
#include "linux/platform/paths.h"

namespace hoana::linux_settings::pages::dictionary_search {
namespace {

namespace artifacts = desktop_core::dictionary_artifacts;

bool install_dictionaries() {
  const auto located =
      artifacts::DictionaryArtifacts::locate(linux_platform::paths::dictionaries_directory());
  if (!located) return false;
  return desktop_core::engine::lexicon::install(
             *located, artifacts::dictionary_version(artifacts::kProgramVersion))
      .has_value();
}

}  // namespace

bool InstallOnce::ensure() {
  std::lock_guard lock(mutex_);
  if (!installed_) installed_ = install_();
  return installed_;
}

InstallOnce& dictionaries_installed() {
  // A function-local static is built on the first call, and C++ makes that safe when several
  // worker threads arrive together.
  static InstallOnce marker(install_dictionaries);
  return marker;
}

SearchValue search_job(const std::string& query, const SettingsDocument& settings,
                       InstallOnce& installed) {
  if (!installed.ensure()) return DictionariesUnavailable{};
  std::vector<SearchRow> rows;
  if (query.empty()) return rows;
  for (auto& result : desktop_core::engine::dictionary_search::search(query, settings)) {
    // The result is moved from here, so the links below must be asked of row.result.
    SearchRow row{std::move(result), std::nullopt, std::nullopt};
    // Only the rows the page shows get links: each address costs an engine request.
    if (rows.size() < kShownRows && row.result.reading) {
      // The size is taken before the push, so it is this row's index: 0 to 4 may get links, a
      // sixth result at index 5 keeps both empty.
      row.moe_url = row.result.moe_url();
      row.chhoe_url = row.result.chhoe_url();
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace hoana::linux_settings::pages::dictionary_search
