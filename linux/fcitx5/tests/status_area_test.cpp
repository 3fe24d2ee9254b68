// The status area's menu actions, the sub-mode texts and the addon's configuration entry.
#include <fcitx-config/rawconfig.h>
#include <fcitx/statusarea.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "linux/fcitx5/tests/fcitx5_harness.h"
#include "linux/ffi/hoana.h"
#include "linux/platform/launcher.h"

namespace fcitx::hoana::testing {
namespace {

// A file that cannot be opened reads as an empty string and raises no error, so callers must check
// for empty where the file has to exist.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The pointer is borrowed: the engine's record keeps the action, so it must not outlive the
// engine.
SimpleAction* action_for(Harness& harness, const std::string& id) {
  for (const auto& record : harness.engine().menuActions())
    if (record.id == id) return record.action.get();
  // An unknown id gives null, which the tests assert against before using the action.
  return nullptr;
}

TEST(Fcitx5StatusArea, activation_puts_every_menu_action_in_the_input_method_group) {
  Harness harness;  // focus in activated sowlan
  const auto actions = harness.context().statusArea().actions(StatusGroup::InputMethod);
  const auto& records = harness.engine().menuActions();
  ASSERT_EQ(actions.size(), 8u);
  // Has to stop the test on failure, because the loop indexes both lists with the same position.
  ASSERT_EQ(records.size(), actions.size());
  for (std::size_t i = 0; i < actions.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(actions[i], records[i].action.get());
    // Names are numbered by position and separators take a number too, so the eight actions run
    // from sowlan-menu-0 to sowlan-menu-7.
    EXPECT_EQ(actions[i]->name(), "sowlan-menu-" + std::to_string(i));
    if (actions[i]->isSeparator()) {
      // The empty id is what marks a separator's record, so looking up a real id never finds one.
      EXPECT_TRUE(records[i].id.empty());
      EXPECT_EQ(actions[i]->shortText(&harness.context()), "");
      EXPECT_EQ(actions[i]->longText(&harness.context()), "");
    } else {
      EXPECT_FALSE(records[i].id.empty());
      EXPECT_NE(actions[i]->shortText(&harness.context()), "");
    }
  }
  EXPECT_NE(action_for(harness, "settings"), nullptr);
  EXPECT_NE(action_for(harness, "about"), nullptr);
}

TEST(Fcitx5StatusArea, toggle_romanization_writes_the_settings_and_changes_the_sub_mode) {
  Harness harness;
  const InputMethodEntry* entry = harness.instance().inputMethodEntry(&harness.context());
  ASSERT_NE(entry, nullptr);
  Engine& engine = harness.engine();
  // The starting point of the toggle: Tâi-lô with Han characters first. The label and icon checked
  // after activation differ from these.
  EXPECT_EQ(engine.subModeLabelImpl(*entry, harness.context()), "台");
  EXPECT_EQ(engine.subModeIconImpl(*entry, harness.context()), "sowlan-tl-hanji");
  const std::string label_before = engine.subMode(*entry, harness.context());
  EXPECT_FALSE(label_before.empty());

  SimpleAction* toggle = action_for(harness, "toggleRomanization");
  ASSERT_NE(toggle, nullptr);
  // This may be empty if no settings have been written yet. The later check that the new content
  // is not empty keeps the comparison meaningful in that case.
  const std::string file_before = read_file(harness.settingsFile());
  harness.takeCounts();
  toggle->activate(&harness.context());

  const std::string file_after = read_file(harness.settingsFile());
  EXPECT_FALSE(file_after.empty());
  EXPECT_NE(file_after, file_before);
  // Tâi-lô to Pe̍h-ōe-jī, Han characters still first.
  EXPECT_EQ(engine.subModeLabelImpl(*entry, harness.context()), "白");
  EXPECT_EQ(engine.subModeIconImpl(*entry, harness.context()), "sowlan-poj-hanji");
  EXPECT_NE(engine.subMode(*entry, harness.context()), label_before);
  // A lower bound, because one toggle may update the status area more than once.
  EXPECT_GE(harness.takeCounts().status_area, 1);
}

// The optional keeps two cases apart: no value means nothing was launched, an empty vector means a
// launch without arguments. It lives outside the test because record_launch is a plain function
// with no state of its own.
std::optional<std::vector<std::string>> g_launched;

// Starts no process: it notes the arguments and reports success with a made-up process id.
std::expected<pid_t, int> record_launch(const ::hoana::linux_platform::launcher::Command& command) {
  g_launched = command.arguments;
  return 1;
}

TEST(Fcitx5Config, the_settings_entry_opens_the_settings_program_on_its_path_only) {
  Harness harness;
  Engine& engine = harness.engine();
  const auto* config = dynamic_cast<const SettingsConfig*>(engine.getConfig());
  ASSERT_NE(config, nullptr);
  EXPECT_STREQ(config->typeName(), "SowlanConfig");
  const SimpleAction* settings = action_for(harness, "settings");
  ASSERT_NE(settings, nullptr);
  // The configuration entry and the menu action must carry the same wording.
  EXPECT_EQ(config->settings().description(), settings->shortText(&harness.context()));
  EXPECT_EQ(config->settings().path(), "Settings");

  RawConfig raw;
  config->dumpDescription(raw);
  // The path runs from the type name through the option's path to its External key, so renaming
  // either one breaks this lookup.
  const auto* uri = raw.valueByPath("SowlanConfig/Settings/External");
  ASSERT_NE(uri, nullptr);
  EXPECT_EQ(*uri, "fcitx://config/addon/sowlan/settings");

  // Installed before the first setSubConfig, so that no real settings program can start from the
  // test.
  const auto previous = ::hoana::linux_platform::launcher::replace_spawn(record_launch);
  g_launched.reset();
  // The match is exact: neither the option's path with its capital S nor a trailing slash may
  // launch anything. Only the last part of the URI above, settings, does.
  engine.setSubConfig("Settings", raw);
  engine.setSubConfig("settings/", raw);
  EXPECT_FALSE(g_launched.has_value());
  engine.setSubConfig("settings", raw);
  ASSERT_TRUE(g_launched.has_value());
  // The launch happened but passed no arguments, so no particular pane is asked for.
  EXPECT_TRUE(g_launched->empty());
  ::hoana::linux_platform::launcher::replace_spawn(previous);
}

}  // namespace
}  // namespace fcitx::hoana::testing
