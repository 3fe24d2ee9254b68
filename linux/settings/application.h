// The settings application: one instance per login; later starts hand it their command line.
#pragma once

#include <adwaita.h>

#include <memory>
#include <string>
#include <vector>

#include "linux/settings/window.h"

namespace hoana::linux_settings {

// "command-line": runs once for every start, in the running instance; gives that start's exit
// status (2 for a refused option, else 0).
int on_command_line(GApplication* application, GApplicationCommandLine* command_line,
                    const std::shared_ptr<window::WindowSlots>& slots);

// What one command line does to the windows; the text is printed on the starter's stderr.
int run_command_line(GtkApplication* application, const std::vector<std::string>& arguments,
                     const std::shared_ptr<window::WindowSlots>& slots, std::string& message);

// Creates the application and runs it with the process's arguments.
int run(int argc, char** argv);

}  // namespace hoana::linux_settings
