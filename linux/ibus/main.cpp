// ibus-engine-sowlan: the engine program that the IBus daemon starts.
#include <cstdio>
#include <string>
#include <string_view>

#include "desktop/core/engine/dictionary_version.h"
#include "linux/core/launch_seam.h"
#include "linux/ibus/bus_address.h"
#include "linux/ibus/serve.h"
#include "linux/ibus/session_runtime.h"
#include "linux/platform/launcher.h"

namespace {

constexpr std::string_view kProgram = "ibus-engine-sowlan";

int fail(const std::string& text) {
  const std::string line = std::string(kProgram) + ": " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Only "--version" means anything; whatever else the daemon passes is ignored.
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--version") {
      std::fputs(hoana::desktop_core::dictionary_artifacts::kProgramVersionText, stdout);
      std::fputs("\n", stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
  }

  const auto address = hoana::linux_ibus::main::bus_address();
  if (!address) return fail(address.error().describe());

  // The settings program starts from the menu and the global actions only in the program itself.
  hoana::linux_core::launch_seam::install({&hoana::linux_platform::launcher::open_settings,
                                           &hoana::linux_platform::launcher::toggle_tps_keyboard});

  // Built only once the address is known: a failed discovery makes no directory.
  const auto served =
      hoana::linux_ibus::main::serve(*address, hoana::linux_ibus::engine::probe_runtime());
  if (!served) return fail(served.error());
  return 0;
}
