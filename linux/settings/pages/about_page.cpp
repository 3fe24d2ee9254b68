#include <array>
#include <string>

#include "desktop/core/strings/string_resolver.h"
#include "linux/settings/pages/bindings.h"
#include "linux/settings/settings_config.h"
#include "linux/settings/signals.h"

namespace hoana::linux_settings::pages {
namespace {

// Title i belongs to address i of config::kAboutAddresses, so both lists have to be reordered
// together.
constexpr std::array<StringKey, 8> kLinkTitles = {
    StringKey::i18n_desktop_sponsorLink, StringKey::i18n_home_websiteLink,
    StringKey::i18n_home_githubLink,     StringKey::i18n_home_discordLink,
    StringKey::i18n_home_facebookLink,   StringKey::i18n_home_instagramLink,
    StringKey::i18n_home_threadsLink,    StringKey::i18n_home_emailLink,
};
// This compares the lengths only; a swapped pair would still compile and open the wrong address.
static_assert(kLinkTitles.size() == config::kAboutAddresses.size());

GtkWidget* paragraph(std::string_view text) {
  GtkWidget* label = gtk_label_new(std::string(text).c_str());
  gtk_label_set_wrap(GTK_LABEL(label), TRUE);
  // Labels are centred by default; zero puts the text at the starting edge.
  gtk_label_set_xalign(GTK_LABEL(label), 0.0F);
  return label;
}

}  // namespace

void build_about_page(PageContext& context, AdwPreferencesPage* page) {
  const desktop_core::strings::StringResolver strings(context.language);

  GtkWidget* intro_group = adw_preferences_group_new();
  GtkWidget* intro = gtk_box_new(GTK_ORIENTATION_VERTICAL, 10);
  gtk_box_append(GTK_BOX(intro),
                 paragraph(strings.resolve(StringKey::i18n_home_aboutIntroProject)));
  gtk_box_append(GTK_BOX(intro),
                 paragraph(strings.resolve(StringKey::i18n_home_aboutIntroMaintainer)));
  adw_preferences_group_add(ADW_PREFERENCES_GROUP(intro_group), intro);
  adw_preferences_page_add(page, ADW_PREFERENCES_GROUP(intro_group));

  // Only the addresses the build was given get a row: a row that cannot be opened tells the
  // user nothing, and with none the group is left out.
  GtkWidget* links = nullptr;
  for (std::size_t i = 0; i < kLinkTitles.size(); ++i) {
    // The row's handler keeps this view rather than a copy of the text, so the characters have to
    // outlive the row, as those of the constant table do.
    const std::string_view address = config::kAboutAddresses[i];
    if (address.empty()) continue;
    // The group is created at the first address that is not empty, so a null pointer after the
    // loop means that there was none.
    if (!links) links = adw_preferences_group_new();
    GtkWidget* row = adw_action_row_new();
    set_plain_title(row, strings.resolve(kLinkTitles[i]));
    // The row has no activatable widget to pass a click to, so it has to be activatable itself for
    // "activated" to fire.
    gtk_list_box_row_set_activatable(GTK_LIST_BOX_ROW(row), TRUE);
    adw_action_row_add_suffix(ADW_ACTION_ROW(row),
                              gtk_image_new_from_icon_name("adw-external-link-symbolic"));
    signals::on(row, "activated", [window = context.window, address] {
      if (auto state = window.lock()) window::open_link(state, address);
    });
    adw_preferences_group_add(ADW_PREFERENCES_GROUP(links), row);
  }
  if (links) adw_preferences_page_add(page, ADW_PREFERENCES_GROUP(links));

  GtkWidget* notice_group = adw_preferences_group_new();
  GtkWidget* notice =
      gtk_label_new(std::string(strings.resolve(StringKey::i18n_home_copyrightLine)).c_str());
  gtk_widget_add_css_class(notice, "dim-label");
  gtk_widget_add_css_class(notice, "caption");
  adw_preferences_group_add(ADW_PREFERENCES_GROUP(notice_group), notice);
  adw_preferences_page_add(page, ADW_PREFERENCES_GROUP(notice_group));
}

}  // namespace hoana::linux_settings::pages
