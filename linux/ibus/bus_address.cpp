/*
 * The address is sought in a fixed order: IBUS_ADDRESS first, then the file named by
 * IBUS_ADDRESS_FILE, then a path computed from the config directory, the machine id and the
 * display. A socket file is read whole, scanned line by line for an address and a pid, and used
 * only while /proc shows that process. Being unable to find an address comes back as a
 * BusAddressError value, so callers test the result. The environment is read through one helper,
 * which makes an empty variable behave as an unset one throughout.
 */
#include "linux/ibus/bus_address.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>

#include "engine/phonetics/unicode.h"
#include "engine/text/utf8.h"

namespace hoana::linux_ibus::main {

namespace {

namespace unicode = phonetics::unicode;
namespace utf8 = ::hoana::text::utf8;

// A variable that is set and not empty; empty counts as unset.
std::optional<std::string_view> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string_view(value);
}

// The read failure as the user sees it: the system's text and its number.
std::string os_error_text(int error) {
  return std::system_category().message(error) + " (os error " + std::to_string(error) + ")";
}

// The whole file as valid UTF-8, or the text of why not.
std::expected<std::string, std::string> read_text(const std::filesystem::path& path) {
  // O_CLOEXEC keeps the descriptor out of any program another thread starts during the read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(os_error_text(errno));
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      // errno is copied before close, which may overwrite it.
      const int error = errno;
      ::close(fd);
      return std::unexpected(os_error_text(error));
    }
    // A read may return fewer bytes than the buffer holds, so only a result of 0 ends the file.
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!utf8::is_valid(bytes))
    return std::unexpected(std::string("stream did not contain valid UTF-8"));
  return bytes;
}

std::string_view trim_end_white_space(std::string_view text) {
  while (!text.empty()) {
    const unicode::Decoded last = unicode::last_code_point(text);
    if (!unicode::is_white_space(last.code_point)) break;
    text.remove_suffix(last.length);
  }
  return text;
}

// Decimal digits with an optional "+", nothing else, within 32 bits.
std::optional<std::uint32_t> parse_pid(std::string_view text) {
  while (!text.empty()) {
    const unicode::Decoded first = unicode::decode_at(text, 0);
    if (!unicode::is_white_space(first.code_point)) break;
    text.remove_prefix(first.length);
  }
  text = trim_end_white_space(text);
  // At most one sign is dropped: "+42" gives 42, while "++42" still has a "+" left and fails the
  // digit check.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint32_t pid = 0;
  // The digits are already checked, so what remains to fail here is the range: 4294967295 is
  // accepted and 4294967296 gives nothing instead of wrapping.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return pid;
}

struct Display {
  std::string host;
  std::string display;
};

std::optional<Display> display_parts() {
  // Wayland wins when both variables are set, and its value is not split: "wayland-0" makes a file
  // name that ends in "-unix-wayland-0".
  if (const auto wayland = variable("WAYLAND_DISPLAY"))
    return Display{"unix", utf8::lossy(*wayland)};
  const auto x11 = variable("DISPLAY");
  if (!x11) return std::nullopt;
  const std::string value = utf8::lossy(*x11);
  // The host stands before the first colon and the screen number after the dot is dropped: ":0.0"
  // gives "unix" and "0", "box:1.2" gives "box" and "1". A value without a colon is all host, on
  // display "0".
  const std::size_t colon = value.find(':');
  if (colon == std::string::npos) return Display{value, "0"};
  Display parts{value.substr(0, colon), {}};
  if (parts.host.empty()) parts.host = "unix";
  const std::string_view rest = std::string_view(value).substr(colon + 1);
  parts.display = std::string(rest.substr(0, rest.find('.')));
  if (parts.display.empty()) parts.display = "0";
  return parts;
}

std::optional<std::filesystem::path> config_base() {
  // A relative XDG_CONFIG_HOME is passed over as if unset, and HOME is tried next.
  if (const auto xdg = variable("XDG_CONFIG_HOME"); xdg && xdg->starts_with('/'))
    return std::filesystem::path(*xdg);
  if (const auto home = variable("HOME")) return std::filesystem::path(*home) / ".config";
  return std::nullopt;
}

// The second file is tried only when the first cannot be read. A first file that reads but holds
// only white space ends the search with an empty id.
std::string machine_id(const MachineIdFiles& files) {
  auto text = read_text(files.first);
  if (!text) text = read_text(files.second);
  if (!text) return "machine-id";
  constexpr std::string_view kTrimmed = " \t\n\v\f\r";
  const std::size_t start = text->find_first_not_of(kTrimmed);
  if (start == std::string::npos) return {};
  return text->substr(start, text->find_last_not_of(kTrimmed) - start + 1);
}

std::expected<std::filesystem::path, BusAddressError> computed_path(const MachineIdFiles& files) {
  // The display comes first, so that with neither a display nor a home the display is named.
  const auto display = display_parts();
  if (!display) return std::unexpected(BusAddressError::no_display());
  const auto base = config_base();
  if (!base) return std::unexpected(BusAddressError::no_config_home());
  return *base / "ibus" / "bus" /
         (machine_id(files) + "-" + display->host + "-" + display->display);
}

struct SocketFile {
  std::optional<std::string> address;
  std::optional<std::uint32_t> pid;
};

// A key counts only at the very start of a line. Later lines replace earlier ones, so the last
// address and the last pid win, and a malformed pid line clears a good one before it.
SocketFile scan(std::string_view text) {
  constexpr std::string_view kAddress = "IBUS_ADDRESS=";
  constexpr std::string_view kPid = "IBUS_DAEMON_PID=";
  SocketFile file;
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    std::string_view line = text.substr(0, feed);
    if (feed == std::string_view::npos) {
      text = {};
    } else {
      text.remove_prefix(feed + 1);
      if (line.ends_with('\r')) line.remove_suffix(1);
    }
    if (line.empty() || line.starts_with('#')) continue;
    if (line.starts_with(kAddress)) {
      file.address = std::string(trim_end_white_space(line.substr(kAddress.size())));
    } else if (line.starts_with(kPid)) {
      file.pid = parse_pid(line.substr(kPid.size()));
    }
  }
  return file;
}

// Looking in /proc needs no permission to signal the process, so a daemon of another user is seen
// too where /proc shows it.
bool process_alive(std::uint32_t pid) {
  struct stat info {};
  const std::string proc = "/proc/" + std::to_string(pid);
  return ::stat(proc.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::expected<std::string, BusAddressError> bus_address() { return bus_address_with({}); }

std::expected<std::string, BusAddressError> bus_address_with(const MachineIdFiles& machine_id) {
  if (const auto address = variable("IBUS_ADDRESS")) return utf8::lossy(*address);

  std::filesystem::path path;
  if (const auto named = variable("IBUS_ADDRESS_FILE")) {
    path = std::filesystem::path(*named);
  } else {
    auto computed = computed_path(machine_id);
    if (!computed) return std::unexpected(std::move(computed.error()));
    path = std::move(*computed);
  }
  // This form is for messages only. The file is opened by its native path, because the lossy text
  // may differ from the real bytes.
  const std::string shown = utf8::lossy(path.native());

  const auto text = read_text(path);
  if (!text) return std::unexpected(BusAddressError::unreadable(shown, text.error()));
  const SocketFile file = scan(*text);
  if (!file.address) return std::unexpected(BusAddressError::no_address(shown));
  // A missing or malformed pid is treated like a dead process and reported as pid 0.
  if (!file.pid || !process_alive(*file.pid))
    return std::unexpected(BusAddressError::daemon_not_running(file.pid.value_or(0), shown));
  return *file.address;
}

}  // namespace hoana::linux_ibus::main
