/*
 * Both rules depend only on their arguments: the heading tests the raw text and saving the trimmed
 * one, so "  " is headed as an edit yet cannot be saved.
 */
#include "linux/settings/pages/custom_dictionary/word_rules.h"

#include "engine/userdata/white_space.h"

namespace hoana::linux_settings::pages::custom_dictionary {

StringKey word_dialog_heading(std::string_view roman) {
  return roman.empty() ? StringKey::i18n_dictionary_addEntry : StringKey::i18n_dictionary_editEntry;
}

bool save_allowed(std::string_view roman, bool job_running) {
  return !job_running && !userdata::text::trim_white_space(roman).empty();
}

}  // namespace hoana::linux_settings::pages::custom_dictionary
