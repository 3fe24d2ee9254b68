// The main window on the custom dictionary pane, with its user data in one directory for the
// whole test program (the engine opens user data once per process) emptied before each test.
#pragma once

#include <adwaita.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "linux/settings/tests/settings_home.h"
#include "linux/settings/window.h"

namespace hoana::linux_settings::pages::custom_dictionary::testing {

using linux_settings::testing::SettingsHome;

class PageWindow : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the program on the custom dictionary pane and waits for its first list.
  void start();
  // Stores words directly, as another window would.
  void seed(const std::vector<std::pair<std::string, std::string>>& words);

  GtkWidget* page() const;
  GtkWidget* search() const;
  GtkWidget* list() const;
  GtkWidget* button(std::string_view tooltip) const;
  GtkWidget* row(std::string_view title) const;
  GtkWidget* delete_all() const;
  std::string description() const;
  std::string page_label() const;
  // The empty-list text while it shows, else "".
  std::string status() const;
  // "roman|hanji" for each listed entry.
  std::vector<std::string> rows() const;
  bool working() const;
  std::string toast() const;
  // Closes the shown toast so that the next one shows.
  void dismiss_toast() const;
  // Waits until the list shows `expected` entries and then lets the loop settle.
  bool wait_for_rows(std::size_t expected) const;
  bool wait_for_toast(std::string_view text) const;

  // The toplevel dialog of this type shown now, or null.
  GtkWidget* shown_dialog(GType type) const;

  static void type_into(GtkWidget* editable, std::string_view text);

  SettingsHome home_;
  std::filesystem::path working_directory_;
  std::shared_ptr<window::WindowSlots> slots_ = std::make_shared<window::WindowSlots>();
};

inline void click(GtkWidget* button) { g_signal_emit_by_name(button, "clicked"); }

// The first widget below `root` (itself included) that `match` accepts.
GtkWidget* find_widget(GtkWidget* root, const std::function<bool(GtkWidget*)>& match);

}  // namespace hoana::linux_settings::pages::custom_dictionary::testing
