/*
 * Carries each start of the settings program from its arguments to a window and an exit status.
 * run connects "command-line" and enters the main loop; every such signal passes through
 * handle_command_line to on_command_line, which copies the arguments and lets run_command_line act
 * on them. All of them share the one WindowSlots that run creates.
 */
#include "linux/settings/application.h"

#include "linux/settings/command_line.h"
#include "linux/settings/settings_config.h"
#include "linux/settings/tps_keyboard.h"

namespace hoana::linux_settings {
namespace {

using SharedSlots = std::shared_ptr<window::WindowSlots>;

int handle_command_line(GApplication* application, GApplicationCommandLine* command_line,
                        gpointer data) {
  return on_command_line(application, command_line, *static_cast<SharedSlots*>(data));
}

}  // namespace

int run_command_line(GtkApplication* application, const std::vector<std::string>& arguments,
                     const SharedSlots& slots, std::string& message) {
  const CommandLineOptions options = parse_command_line(arguments);
  // A refused word is checked first, so "--pane x --prewarm" opens nothing and exits with 2.
  if (options.refused) {
    message = refusal_message(*options.refused);
    return 2;
  }
  // The keyboard wins over a pane given on the same line, which is then ignored.
  if (options.keyboard) {
    tps_keyboard::toggle(slots, application);
    return 0;
  }
  window::present_main_window(slots, application, options.pane);
  return 0;
}

int on_command_line(GApplication* application, GApplicationCommandLine* command_line,
                    const SharedSlots& slots) {
  std::vector<std::string> arguments;
  int argc = 0;
  gchar** argv = g_application_command_line_get_arguments(command_line, &argc);
  // The strings are copied because the array belongs to this function and is freed right after.
  for (int i = 0; argv != nullptr && i < argc; ++i) arguments.emplace_back(argv[i]);
  g_strfreev(argv);

  std::string message;
  const int status = run_command_line(GTK_APPLICATION(application), arguments, slots, message);
  // Printed by the started process, also when the running instance is another one.
  if (!message.empty()) g_application_command_line_printerr(command_line, "%s", message.c_str());
  return status;
}

int run(int argc, char** argv) {
  AdwApplication* application = adw_application_new(std::string(config::kApplicationId).c_str(),
                                                    G_APPLICATION_HANDLES_COMMAND_LINE);
  // The handler's data is a heap-held shared_ptr; the closure's destroy notify deletes it, so it
  // lives as long as the connection.
  g_signal_connect_data(
      application, "command-line", G_CALLBACK(handle_command_line),
      new SharedSlots(std::make_shared<window::WindowSlots>()),
      [](gpointer data, GClosure*) { delete static_cast<SharedSlots*>(data); }, GConnectFlags{});
  const int status = g_application_run(G_APPLICATION(application), argc, argv);
  g_object_unref(application);
  return status;
}

}  // namespace hoana::linux_settings
