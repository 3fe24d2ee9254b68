// Stands in for the settings program: writes its arguments and the descriptors it was started
// with to SOWLAN_PROBE_OUT, then, when SOWLAN_PROBE_HOLD names a file, waits until it exists.
// A compiled program, because a shell keeps its script open on a descriptor of its own.
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  std::string report;
  for (int i = 1; i < argc; ++i) report += std::string("arg ") + argv[i] + "\n";
  // Listed before anything else is opened; the listing's own descriptor is left out.
  if (DIR* fds = opendir("/proc/self/fd")) {
    const int own = dirfd(fds);
    while (const dirent* entry = readdir(fds)) {
      if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own) continue;
      report += std::string("fd ") + entry->d_name + "\n";
    }
    closedir(fds);
  }
  if (const char* out = std::getenv("SOWLAN_PROBE_OUT")) {
    const std::string partial = std::string(out) + ".partial";
    std::ofstream(partial) << report;
    std::filesystem::rename(partial, out);  // the test reads only a complete report
  }
  if (const char* hold = std::getenv("SOWLAN_PROBE_HOLD")) {
    while (!std::filesystem::exists(hold))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 0;
}
