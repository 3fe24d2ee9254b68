/*
 * Supplies the settings window's texts in a chosen language: message titles and details, pane
 * titles and the labels of the language list. A PageMessage holds one of several kinds, and its
 * title and detail are worked out from that kind when asked for, so one message can be shown in
 * any language. Most texts come from the string tables; the language labels are written out here.
 */
#include "desktop/core/settings/presentation.h"

#include <array>

#include "desktop/core/strings/string_resolver.h"

namespace hoana::desktop_core::settings::presentation {
namespace {

using strings::resolve_text;

// The position is the pane number that pane_title receives, so the order must follow the panes. A
// missing entry would still compile and leave a zero key at the end.
constexpr std::array<StringKey, kPaneCount> kPaneTitles = {
    StringKey::i18n_desktop_generalTab,          StringKey::i18n_desktop_appearanceTab,
    StringKey::i18n_desktop_shortcutsTab,        StringKey::i18n_desktop_dictionarySourcesLink,
    StringKey::i18n_dictionary_customDictionary, StringKey::i18n_dictionary_learningRecords,
    StringKey::i18n_desktop_fontManagementTab,   StringKey::i18n_desktop_dictionarySearchTab,
    StringKey::i18n_home_aboutKeyboard,
};

}  // namespace

std::string PageMessage::title(DisplayLanguage language) const {
  // std::visit needs an overload for every kind, so a new kind of message does not compile until
  // it has a title.
  struct Title {
    DisplayLanguage language;
    std::string_view operator()(const Failure& m) const { return resolve_text(language, m.title); }
    std::string_view operator()(const Information& m) const {
      return resolve_text(language, m.title);
    }
    std::string_view operator()(const NotUtf8&) const {
      return resolve_text(language, StringKey::i18n_common_importFailed);
    }
    std::string_view operator()(const ImportResult&) const {
      return resolve_text(language, StringKey::i18n_desktop_importComplete);
    }
    std::string_view operator()(const ImportCutShort&) const {
      return resolve_text(language, StringKey::i18n_common_importFailed);
    }
  };
  return std::string(std::visit(Title{language}, kind_));
}

// An Information message has no detail and reaches the end. Unlike in title, a new kind without a
// branch here compiles and silently gets no detail.
std::optional<std::string> PageMessage::detail(DisplayLanguage language) const {
  if (const auto* failure = std::get_if<Failure>(&kind_)) return failure->detail;
  if (std::holds_alternative<NotUtf8>(kind_)) {
    return std::string(resolve_text(language, StringKey::i18n_desktop_notUTF8Detail));
  }
  if (const auto* result = std::get_if<ImportResult>(&kind_)) {
    return strings::StringResolver(language).dictionary_import_result(result->imported,
                                                                      result->skipped);
  }
  if (const auto* cut = std::get_if<ImportCutShort>(&kind_)) {
    return strings::StringResolver(language).dictionary_import_cut_short(cut->imported, cut->cause);
  }
  return std::nullopt;
}

std::string pane_title(DisplayLanguage language, std::size_t pane) {
  // A pane number outside the table shows the first pane's title instead of reading past the end.
  return std::string(resolve_text(language, kPaneTitles[pane < kPaneCount ? pane : 0]));
}

// Each language is named in its own writing whatever shown_in is, so users can find theirs in a
// list they cannot otherwise read. Only the Automatic label depends on shown_in.
std::string display_language_label(DisplayLanguage language, DisplayLanguage shown_in) {
  switch (language) {
    case DisplayLanguage::Hanji:
      return "漢字";
    case DisplayLanguage::TaiLo:
      return "Tâi-lô";
    case DisplayLanguage::Poj:
      return "Pe̍h-ōe-jī";
    case DisplayLanguage::Japanese:
      return "日本語";
    case DisplayLanguage::English:
      return "English";
    case DisplayLanguage::Automatic:
      // Automatic leaves this switch to be worded by the next one.
      break;
  }
  switch (shown_in) {
    case DisplayLanguage::TaiLo:
      return "Tsū-tōng";
    case DisplayLanguage::Poj:
      return "Chū-tōng";
    case DisplayLanguage::English:
      return "Automatic";
    // These three share the label below: Hanji and Japanese write it alike, and Automatic as
    // shown_in names no particular language.
    case DisplayLanguage::Automatic:
    case DisplayLanguage::Hanji:
    case DisplayLanguage::Japanese:
      break;
  }
  return "自動";
}

}  // namespace hoana::desktop_core::settings::presentation
