// The dictionary search's background job: installs the dictionaries into the in-process engine
// once, then searches them and the custom dictionary. Runs on a worker thread.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "linux/settings/pages/dictionary_search/search_state.h"

namespace hoana::linux_settings::pages::dictionary_search {

// Installs at most once: jobs that meet here wait for the one installing, and a set marker
// means installed. A failed install leaves it unset, so the next search tries again.
class InstallOnce {
 public:
  using Install = std::function<bool()>;
  explicit InstallOnce(Install install) : install_(std::move(install)) {}

  // Whether the dictionaries are installed, installing them when not yet.
  bool ensure();

 private:
  Install install_;
  std::mutex mutex_;
  bool installed_ = false;
};

// The process's marker over the dictionaries directory and the lexicon install.
InstallOnce& dictionaries_installed();

// Rows of the custom dictionary, then of the dictionaries, with their links; the trimmed query
// and a copy of the settings are the job's own.
SearchValue search_job(const std::string& query, const SettingsDocument& settings,
                       InstallOnce& installed = dictionaries_installed());

}  // namespace hoana::linux_settings::pages::dictionary_search
