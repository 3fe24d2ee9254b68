// A small view over a live provider that remembers the snapshot it last saw, so that a caller
// can ask whether the settings changed since.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "desktop/storage/live_settings.h"

namespace hoana::desktop_storage::settings_writer {

using settings_file::LiveSettings;
using settings_file::SettingsDocument;

// Where the snapshots come from. The two live forms behave alike; `Detached` never changes.
struct Live {
  std::shared_ptr<LiveSettings> live;
};
struct SharedLive {
  std::shared_ptr<LiveSettings> live;
};
struct Detached {};
using Source = std::variant<Live, SharedLive, Detached>;

class SettingsWriter {
 public:
  explicit SettingsWriter(std::shared_ptr<LiveSettings> live)
      : SettingsWriter(over(Live{std::move(live)}, std::nullopt)) {}
  static SettingsWriter over(Source source, std::optional<std::string> text);

  // True when the provider now gives another snapshot than the one held (identity, not
  // content: a byte-identical replacement of the file keeps the snapshot).
  bool refresh();

  const std::shared_ptr<const SettingsDocument>& current() const { return current_; }
  const std::optional<std::string>& text() const { return text_; }

 private:
  SettingsWriter(Source source, std::optional<std::string> text)
      : source_(std::move(source)),
        text_(std::move(text)),
        current_(std::make_shared<const SettingsDocument>()) {}
  LiveSettings* live() const;

  Source source_;
  std::optional<std::string> text_;
  std::shared_ptr<const SettingsDocument> current_;
};

}  // namespace hoana::desktop_storage::settings_writer
