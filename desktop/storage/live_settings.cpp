#include "desktop/storage/live_settings.h"

#include "engine/log/log.h"

namespace hoana::desktop_storage::settings_file {
namespace {

constexpr std::string_view kTarget = "hoana_desktop_storage::settings_file";

}  // namespace

LiveSettings::LiveSettings(SettingsFileStore store) : store_(std::move(store)) {
  auto state = state_.lock();
  // Taken before the load, so a change made during the load is noticed by the next look.
  state->fingerprint = Fingerprint::of(store_.path());
  auto loaded = store_.load();
  if (!loaded) {
    log::error(kTarget, "settings.initial_load_failed", "error", loaded.error().describe());
    state->current = std::make_shared<const SettingsDocument>();
    state->failure = loaded.error();
  } else {
    state->current = std::make_shared<const SettingsDocument>(std::move(*loaded));
  }
}

std::shared_ptr<const SettingsDocument> LiveSettings::refresh_if_changed() {
  // The guard marks the provider poisoned when an exception unwinds through it.
  auto state = state_.lock();
  std::optional<Fingerprint> now = Fingerprint::of(store_.path());
  if (now == state->fingerprint) return state->current;

  auto loaded = store_.load();
  if (!loaded) {
    log::error(kTarget, "settings.reload_failed", "error", loaded.error().describe());
    state->failure = loaded.error();
    return state->current;
  }
  state->failure.reset();
  if (*loaded == *state->current) {
    state->fingerprint = now;
    return state->current;
  }
  auto next = std::make_shared<const SettingsDocument>(std::move(*loaded));
  const std::uint64_t from = state->current->revision();
  // The state is complete before the record is written, so a failure while writing it loses
  // nothing.
  state->current = std::move(next);
  state->fingerprint = now;
  log::info(kTarget, "settings.reload", "from_revision", from, "to_revision",
            state->current->revision());
  return state->current;
}

std::optional<SettingsFileError> LiveSettings::load_failure() { return state_.lock()->failure; }

}  // namespace hoana::desktop_storage::settings_file
