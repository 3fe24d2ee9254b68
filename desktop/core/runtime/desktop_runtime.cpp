/*
 * Holds the state a front end shares and puts two pieces of work behind once flags: building the
 * composing coordinator and running the first-key setup. The setup installs the dictionaries,
 * opens the user data and reconciles the shortcuts, skipping a step whose input is absent.
 * Settings are edited through the store but read through the provider.
 */
#include "desktop/core/runtime/desktop_runtime.h"

#include <utility>

#include "desktop/core/engine/dictionary_artifacts.h"
#include "desktop/core/engine/lexicon.h"
#include "desktop/core/engine/user_data.h"
#include "desktop/core/keys/shortcut_conflicts.h"
#include "desktop/core/settings/document.h"
#include "engine/log/log.h"

namespace hoana::desktop_core::runtime {
namespace {

// Gives a report only when the files are located and the engine returns a summary. Each failure
// logs its own event, so the records tell the two apart.
std::optional<LexiconReport> install_dictionaries(const std::filesystem::path& directory,
                                                  std::uint32_t version) {
  const auto artifacts = dictionary_artifacts::DictionaryArtifacts::locate(directory);
  if (!artifacts) {
    log::error(kTarget, "lexicon.not_installed", "directory", directory.string(), "error",
               artifacts.error().describe());
    return std::nullopt;
  }
  const auto summary = engine::lexicon::install(*artifacts, version);
  if (!summary) {
    log::error(kTarget, "lexicon.install_returned_nothing");
    return std::nullopt;
  }
  log::info(kTarget, "lexicon.installed", "records", summary->dictionary_record_count,
            "prefix_entries", summary->prefix_index_entry_count, "version", version);
  return LexiconReport{summary->dictionary_record_count, summary->prefix_index_entry_count};
}

}  // namespace

// The settings provider must be set, since display_language dereferences it without a test. The
// data directory, the two callbacks and the store may be empty.
DesktopRuntime::DesktopRuntime(Parts parts)
    : data_directory_(std::move(parts.data_directory)),
      settings_(std::move(parts.settings)),
      dictionaries_directory_(std::move(parts.dictionaries_directory)),
      locale_(std::move(parts.locale)),
      settings_store_(std::move(parts.settings_store)),
      dictionary_version_(parts.dictionary_version),
      platform_(parts.platform) {}

CoordinatorMutex& DesktopRuntime::coordinator() {
  // Concurrent callers wait here until the build is done. If it throws, the flag stays unset and
  // the next call tries again.
  std::call_once(coordinator_once_, [this] {
    coordinator_ = std::make_unique<CoordinatorMutex>(
        composing::coordinator::ComposingSessionCoordinator::for_desktop(settings_));
    // Published last, so a reader of the atomic sees either null or a finished coordinator.
    built_coordinator_.store(coordinator_.get());
  });
  return *coordinator_;
}

CoordinatorGuard DesktopRuntime::lock_coordinator() { return coordinator().lock(); }

std::optional<CoordinatorGuard> DesktopRuntime::try_coordinator() {
  // Goes through the atomic rather than coordinator(), which would build it or wait for a build in
  // progress.
  CoordinatorMutex* built = coordinator_if_built();
  if (built == nullptr) return std::nullopt;
  return built->try_lock();
}

CoordinatorMutex* DesktopRuntime::coordinator_if_built() { return built_coordinator_.load(); }

const FirstKeySetup& DesktopRuntime::prepare_for_first_key() {
  // The optional is filled once and not assigned again, so the returned reference stays valid as
  // long as the runtime does.
  std::call_once(first_key_once_, [this] { first_key_ = run_first_key_setup(); });
  return *first_key_;
}

FirstKeySetup DesktopRuntime::run_first_key_setup() {
  FirstKeySetup setup;
  // Each step runs whatever the others gave. A process whose first key found no dictionaries
  // keeps running without them until it is restarted.
  if (dictionaries_directory_) {
    if (const auto directory = dictionaries_directory_()) {
      setup.lexicon = install_dictionaries(*directory, dictionary_version_);
    }
  }
  if (data_directory_) {
    // The stores open on the service's background thread; this key does not wait for them.
    engine::user_data::open(*data_directory_, platform_);
  }
  if (settings_store_) {
    const DesktopPlatform platform = platform_;
    auto reconciled = settings_store_->update_document(
        [platform](settings::document::SettingsDocument& document) {
          reconcile_shortcuts(document, platform);
        });
    // A failed reconciliation is only logged; the result does not show it and the key goes on.
    if (!reconciled) {
      log::error(kTarget, "shortcuts.reconcile_failed", "error", reconciled.error()->describe());
    }
  }
  return setup;
}

strings::DisplayLanguage DesktopRuntime::display_language() const {
  // Calling an empty std::function would throw, so a missing callback counts as an empty locale.
  const std::string locale = locale_ ? locale_() : std::string();
  return settings_->current()->effective_display_language(locale);
}

// Made afresh on each call, from the language in force at that moment.
strings::StringResolver DesktopRuntime::strings() const {
  return strings::StringResolver(display_language());
}

void DesktopRuntime::update_settings(std::string_view what, const settings::SettingsEdit& edit) {
  // Without a store the edit function is not run at all.
  if (!settings_store_) {
    log::warn(kTarget, "settings.no_store", "what", what);
    return;
  }
  auto updated = settings_store_->update_document(edit);
  if (!updated) {
    log::error(kTarget, "settings.update_failed", "what", what, "error",
               updated.error()->describe());
  }
}

void DesktopRuntime::reconcile_shortcuts(settings::document::SettingsDocument& document,
                                         DesktopPlatform platform) {
  keys::shortcut_conflicts::resolve_across_registries(document, platform);
}

}  // namespace hoana::desktop_core::runtime
