#include "desktop/storage/live_settings.h"

#include <exception>

#include "engine/log/log.h"

namespace hoana::desktop_storage::settings_file {
namespace {

constexpr std::string_view kTarget = "hoana_desktop_storage::settings_file";

// Marks the provider when an exception unwinds through the locked section.
class PoisonOnUnwind {
 public:
  explicit PoisonOnUnwind(std::atomic<bool>& flag)
      : flag_(flag), exceptions_(std::uncaught_exceptions()) {}
  PoisonOnUnwind(const PoisonOnUnwind&) = delete;
  PoisonOnUnwind& operator=(const PoisonOnUnwind&) = delete;
  ~PoisonOnUnwind() {
    if (std::uncaught_exceptions() > exceptions_) flag_.store(true);
  }

 private:
  std::atomic<bool>& flag_;
  int exceptions_;
};

}  // namespace

LiveSettings::LiveSettings(SettingsFileStore store) : store_(std::move(store)) {
  // Taken before the load, so a change made during the load is noticed by the next look.
  fingerprint_ = Fingerprint::of(store_.path());
  auto loaded = store_.load();
  if (!loaded) {
    log::error(kTarget, "settings.initial_load_failed", "error", loaded.error().describe());
    current_ = std::make_shared<const SettingsDocument>();
  } else {
    current_ = std::make_shared<const SettingsDocument>(std::move(*loaded));
  }
}

std::shared_ptr<const SettingsDocument> LiveSettings::refresh_if_changed() {
  std::lock_guard lock(mutex_);
  PoisonOnUnwind poison(poisoned_);
  std::optional<Fingerprint> now = Fingerprint::of(store_.path());
  if (now == fingerprint_) return current_;

  auto loaded = store_.load();
  if (!loaded) {
    log::error(kTarget, "settings.reload_failed", "error", loaded.error().describe());
    return current_;
  }
  if (*loaded == *current_) {
    fingerprint_ = now;
    return current_;
  }
  auto next = std::make_shared<const SettingsDocument>(std::move(*loaded));
  const std::uint64_t from = current_->revision();
  // The state is complete before the record is written, so a failure while writing it loses
  // nothing.
  current_ = std::move(next);
  fingerprint_ = now;
  log::info(kTarget, "settings.reload", "from_revision", from, "to_revision", current_->revision());
  return current_;
}

}  // namespace hoana::desktop_storage::settings_file
