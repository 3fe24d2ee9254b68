/*
 * Turns a file chooser's answer into a path, a problem to show or a dismissal, and names the
 * export file.
 */
#include "linux/settings/pages/custom_dictionary/chosen_file.h"

#include "desktop/core/settings/custom_dictionary.h"
#include "engine/text/utf8.h"

namespace hoana::linux_settings::pages::custom_dictionary {

namespace {

// Steps over whole sequences and stops at the first bad one, so "ab\xFFcd" gives "ab".
std::string valid_prefix(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t length = text::utf8::sequence_length(text, end);
    if (length == 0) break;
    end += length;
  }
  return std::string(text.substr(0, end));
}

}  // namespace

// The order matters: an error wins even over an accepted answer, and a missing local path is a
// problem only once a file was chosen.
ChosenPath chosen_path(const ChooserAnswer& answer) {
  if (answer.error) return ChoiceProblem{valid_prefix(*answer.error)};
  if (!answer.accepted) return Dismissed{};
  // GTK accepts only with a file; an answer without one chose nothing.
  if (!answer.has_file) return Dismissed{};
  if (!answer.local_path) return ChoiceProblem{"not a local file"};
  return *answer.local_path;
}

std::string export_name(std::optional<std::string_view> date) {
  return desktop_core::settings::custom_dictionary::export_file_name(date.value_or("export"));
}

}  // namespace hoana::linux_settings::pages::custom_dictionary
