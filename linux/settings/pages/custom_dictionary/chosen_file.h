// What a file chooser's answer means for the page, and the name the export proposes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace hoana::linux_settings::pages::custom_dictionary {

// The user closed or cancelled the chooser: nothing is said.
struct Dismissed {
  bool operator==(const Dismissed&) const = default;
};
// Shown at once under the action's title ("Import failed", "Export failed").
struct ChoiceProblem {
  std::string detail;
  bool operator==(const ChoiceProblem&) const = default;
};
using ChosenPath = std::variant<Dismissed, ChoiceProblem, std::filesystem::path>;

struct ChooserAnswer {
  bool accepted = false;
  // A chooser error; its message is shown up to its first byte that is not UTF-8.
  std::optional<std::string> error;
  // Whether a file came with the answer, and its local path if it has one.
  bool has_file = false;
  std::optional<std::filesystem::path> local_path;
};

ChosenPath chosen_path(const ChooserAnswer& answer);

// "hoana_custom_dictionary_" + the local date ("%Y-%m-%d") + ".csv"; "export" stands for a
// date that could not be had.
std::string export_name(std::optional<std::string_view> date);

}  // namespace hoana::linux_settings::pages::custom_dictionary
