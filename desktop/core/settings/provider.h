// The two settings interfaces of the desktop core: read the current document, apply one edit.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "desktop/core/settings/document.h"

namespace hoana::desktop_core::settings {

using document::SettingsDocument;

// Gives the current document as an immutable snapshot that stays valid while it is held.
class SettingsProvider {
 public:
  virtual ~SettingsProvider() = default;
  virtual std::shared_ptr<const SettingsDocument> current() = 0;
};

// Why an edit could not be applied: a display text and the text of the error beneath it.
class SettingsStoreError {
 public:
  virtual ~SettingsStoreError() = default;
  virtual std::string describe() const = 0;
  virtual std::string source_text() const = 0;
};

using SettingsEdit = std::function<void(SettingsDocument&)>;

// Applies one edit to the stored document; the edit is called once with a private copy.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::expected<void, std::unique_ptr<SettingsStoreError>> update_document(
      const SettingsEdit& edit) = 0;
};

// For a process without a configuration directory: one document, fixed for its whole life.
class StaticSettingsProvider final : public SettingsProvider {
 public:
  explicit StaticSettingsProvider(SettingsDocument document)
      : document_(std::make_shared<const SettingsDocument>(std::move(document))) {}
  std::shared_ptr<const SettingsDocument> current() override { return document_; }

 private:
  std::shared_ptr<const SettingsDocument> document_;
};

}  // namespace hoana::desktop_core::settings
