// Texts the settings pages show: the message after a background job, the panes' titles and the
// labels of the display-language choices.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "desktop/core/strings/display_language.h"
#include "desktop/core/strings/generated.h"

namespace hoana::desktop_core::settings::presentation {

using strings::DisplayLanguage;
using strings::generated::StringKey;

class PageMessage {
 public:
  struct Failure {
    StringKey title;
    std::string detail;
    bool operator==(const Failure&) const = default;
  };
  struct Information {
    StringKey title;
    bool operator==(const Information&) const = default;
  };
  struct NotUtf8 {
    bool operator==(const NotUtf8&) const = default;
  };
  struct ImportResult {
    std::uint64_t imported = 0;
    std::uint64_t skipped = 0;
    bool operator==(const ImportResult&) const = default;
  };
  // An import refused part way: the rows stored before, and the refusal's display text.
  struct ImportCutShort {
    std::uint64_t imported = 0;
    std::string cause;
    bool operator==(const ImportCutShort&) const = default;
  };
  using Kind = std::variant<Failure, Information, NotUtf8, ImportResult, ImportCutShort>;

  // Each form is a message: PageMessage m = PageMessage::NotUtf8{};
  template <typename Form>
  requires std::constructible_from<Kind, Form> PageMessage(Form form)
      : kind_(std::move(form)) {}  // NOLINT(google-explicit-constructor)

  // A failure whose detail is the error's display text.
  template <typename Error>
  requires requires(const Error& e) {
    { e.describe() } -> std::convertible_to<std::string_view>;
  }
  static PageMessage failure(StringKey title, const Error& error) {
    return Failure{title, std::string(std::string_view(error.describe()))};
  }

  const Kind& kind() const { return kind_; }
  std::string title(DisplayLanguage language) const;
  std::optional<std::string> detail(DisplayLanguage language) const;
  bool operator==(const PageMessage&) const = default;

 private:
  Kind kind_;
};

// The panes in the settings program's order.
inline constexpr std::size_t kPaneCount = 9;

// The title of pane 0 to 8 ("general" … "about"); a number out of range gets the general title.
std::string pane_title(DisplayLanguage language, std::size_t pane);

// The label of the choice `language` in a list shown in `shown_in`: each language is named in
// itself, only "automatic" follows the list's language.
std::string display_language_label(DisplayLanguage language, DisplayLanguage shown_in);

}  // namespace hoana::desktop_core::settings::presentation
