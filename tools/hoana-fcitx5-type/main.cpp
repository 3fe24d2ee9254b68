// hoana-fcitx5-type: types keys into an in-process Fcitx5 that loads the built addon library.
// See tools/README.md.
#include <sys/resource.h>

#include <chrono>
#include <exception>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "linux/fcitx5/host.h"
#include "tools/hoana-fcitx5-type/panel_lines.h"
#include "tools/hoana-session/key_spec.h"

namespace {

constexpr std::string_view kUsage =
    "usage: hoana-fcitx5-type [--caps preedit,surrounding,password] KEY...";

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One unknown name refuses the whole list, and so does an empty item between two commas. An empty
// list gives no flags at all.
std::optional<fcitx::CapabilityFlags> parse_caps(std::string_view list) {
  fcitx::CapabilityFlags flags{fcitx::CapabilityFlag::NoFlag};
  std::istringstream in{std::string(list)};
  for (std::string cap; std::getline(in, cap, ',');) {
    if (cap == "preedit") {
      flags |= fcitx::CapabilityFlag::Preedit;
    } else if (cap == "surrounding") {
      flags |= fcitx::CapabilityFlag::SurroundingText;
    } else if (cap == "password") {
      flags |= fcitx::CapabilityFlag::Password;
    } else {
      return std::nullopt;
    }
  }
  return flags;
}

// Returns the exit status 2 so that main can report and leave in one statement.
int usage_error(const std::string& message) {
  std::cerr << "hoana-fcitx5-type: " << message << "\n" << kUsage << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  fcitx::hoana::HostOptions options;
  // The option is recognised only in front of the keys; anywhere else, or without a value after
  // it, "--caps" is parsed as a key.
  if (args.size() >= 2 && args[0] == "--caps") {
    const auto caps = parse_caps(args[1]);
    if (!caps) return usage_error("unknown capability in " + std::string(args[1]));
    options.capabilities = *caps;
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) return usage_error("no keys");
  // All keys are parsed before the host starts, so a mistake in the last one ends the program
  // before any key is typed. The view keeps the user's own spelling for the output and points into
  // argv.
  std::vector<std::pair<std::string_view, fcitx::Key>> keys;
  for (const auto arg : args) {
    const auto raw = hoana::session_tool::key_spec::parse(arg);
    if (!raw) return usage_error(raw.error().describe());
    // Each key is sent as a press and a release; the release flag is the event's own.
    const auto states = raw->state & ~hoana::linux_platform::key_translation::kReleaseMask;
    keys.emplace_back(arg, fcitx::Key(static_cast<fcitx::KeySym>(raw->keysym),
                                      fcitx::KeyStates(states), static_cast<int>(raw->keycode)));
  }

  const std::string tree = SOWLAN_FCITX5_TREE;
  options.addon_dir = SOWLAN_FCITX5_ADDON_DIR;
  options.data_dirs = {tree + "/share/fcitx5"};
  // A failure while loading the addon or typing gives status 1, which keeps it apart from the 2 of
  // a wrong command line.
  try {
    const auto load_start = Clock::now();
    fcitx::hoana::Host host(options);
    const double load_ms = ms_since(load_start);
    double first_key_ms = 0;
    // This view from before the first key is the baseline, so the first key too prints only what
    // it changed.
    auto before = hoana::fcitx5_type::view_of(host.context());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const auto key_start = Clock::now();
      const bool handled = host.key(keys[i].second);
      // Taken before anything is printed, so the cost of reading the panel and writing the output
      // stays out of the figure.
      if (i == 0) first_key_ms = ms_since(key_start);
      std::cout << "key " << keys[i].first << " handled=" << (handled ? 1 : 0) << "\n";
      const auto now = hoana::fcitx5_type::view_of(host.context());
      for (const auto& line : hoana::fcitx5_type::changed_lines(before, now))
        std::cout << line << "\n";
      // Commits are fetched after each key, so they appear under the key that caused them.
      for (const auto& text : host.takeCommits()) std::cout << "commit: " << text << "\n";
      // Each key is compared with the state just before it, not with the start.
      before = now;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes, so 204800 prints as 200. The casts drop fractions of a
    // millisecond.
    std::cout << "timing load_ms=" << static_cast<long>(load_ms)
              << " first_key_ms=" << static_cast<long>(first_key_ms)
              << " peak_rss_mb=" << usage.ru_maxrss / 1024 << "\n";
  } catch (const std::exception& error) {
    std::cerr << "hoana-fcitx5-type: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
