/*
 * Picks the subcommand named by the first argument and hands it the remaining ones with both
 * streams. The translate command is answered here: it parses its arguments into raw keys, turns
 * each into an optional snapshot and prints that through describe_snapshot. A wrong command line
 * ends in usage_error, whose result becomes the return value.
 */
#include "tools/hoana-session/commands.h"

#include <cstdio>
#include <vector>

#include "engine/phonetics/unicode.h"
#include "linux/platform/key_translation.h"
#include "tools/hoana-session/interface_commands.h"
#include "tools/hoana-session/key_spec.h"
#include "tools/hoana-session/session_commands.h"
#include "tools/hoana-session/usage.h"

namespace hoana::session_tool {
namespace {

// Shows only the first code point of the text, in at least four hex digits: a gives U+0061, and
// larger values grow longer. Sixteen bytes hold U+, up to eight digits and the final zero.
std::string code_point_field(std::string_view text) {
  char buffer[16];
  const auto code_point = phonetics::unicode::first_code_point(text).code_point;
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(code_point));
  return buffer;
}

// Every key is read before any is answered, so a typo prints nothing but its message.
int translate(std::span<const std::string_view> keys, std::ostream& out, std::ostream& err) {
  if (keys.empty()) return usage_error(err, "translate needs at least one KEY");
  std::vector<linux_platform::key_translation::RawKey> raw;
  for (const std::string_view key : keys) {
    auto parsed = key_spec::parse(key);
    if (!parsed) return usage_error(err, parsed.error().describe());
    raw.push_back(*parsed);
  }
  // raw holds one entry per key in the same order, so one index pairs the argument as typed with
  // its translation.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    out << keys[i] << " -> " << describe_snapshot(linux_platform::key_translation::snapshot(raw[i]))
        << "\n";
  }
  return 0;
}

}  // namespace

std::string describe_snapshot(
    const std::optional<desktop_core::keys::key_event::KeyEventSnapshot>& snapshot) {
  // A missing snapshot gives none, while a snapshot with no field set gives an empty string.
  if (!snapshot) return "none";
  std::vector<std::string> fields;
  if (snapshot->text) fields.push_back("text=" + code_point_field(*snapshot->text));
  if (snapshot->virtual_key) fields.push_back("virtual=" + std::to_string(*snapshot->virtual_key));
  if (snapshot->navigation_key) {
    fields.push_back("nav=" + std::string(desktop_core::keys::navigation::debug_name(
                                  *snapshot->navigation_key)));
  }
  if (snapshot->caret_edge) {
    fields.push_back(
        "edge=" + std::string(desktop_core::keys::navigation::debug_name(*snapshot->caret_edge)));
  }
  if (snapshot->non_character_key) fields.push_back("noncharacter");
  if (snapshot->shift) fields.push_back("shift");
  if (snapshot->control) fields.push_back("control");
  if (snapshot->alt) fields.push_back("alt");
  if (snapshot->super) fields.push_back("super");
  std::string line;
  for (const auto& field : fields) {
    if (!line.empty()) line += ' ';
    line += field;
  }
  return line;
}

int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  // This check must come first, since args[0] on an empty span is undefined.
  if (args.empty()) return usage_error(err, "no command");
  if (args[0] == "env") return env(args.subspan(1), out, err);
  if (args[0] == "translate") return translate(args.subspan(1), out, err);
  if (args[0] == "keys") return keys(args.subspan(1), out, err);
  if (args[0] == "menu") return menu(args.subspan(1), out, err);
  if (args[0] == "mode") return mode(args.subspan(1), out, err);
  return usage_error(err, "unknown command " + std::string(args[0]));
}

}  // namespace hoana::session_tool
