// What the word dialog decides from its texts alone: its heading, and when "Save" may be used.
#pragma once

#include <string_view>

#include "desktop/core/strings/generated.h"

namespace hoana::linux_settings::pages::custom_dictionary {

using desktop_core::strings::generated::StringKey;

// "Edit Word" for an entry with a romanisation, "Add Word" for one without (not by its id).
StringKey word_dialog_heading(std::string_view roman);

// A romanisation that is not only white space, while no write job of the window runs: a save
// asked for during a job would be dropped and the typed word lost, so it waits enabled-off.
bool save_allowed(std::string_view roman, bool job_running);

}  // namespace hoana::linux_settings::pages::custom_dictionary
