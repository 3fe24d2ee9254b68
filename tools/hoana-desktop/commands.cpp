/*
 * Runs one command of the tool, chosen by the first argument. run() passes the remaining arguments
 * and both streams to the command; chord, string and symbols are handled here, the rest by
 * functions declared in the other headers. The commands here write results to out and complaints
 * to err, and return the exit status: 0 when answered, 1 when shipped data does not read, 2 for
 * wrong arguments. Nothing is kept between calls.
 */
#include "tools/hoana-desktop/commands.h"

#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "desktop/core/keys/chord.h"
#include "desktop/core/strings/string_resolver.h"
#include "desktop/core/symbols/symbol_table.h"
#include "tools/hoana-desktop/compose_command.h"
#include "tools/hoana-desktop/first_key_command.h"
#include "tools/hoana-desktop/import_csv_command.h"
#include "tools/hoana-desktop/key_command.h"
#include "tools/hoana-desktop/search_command.h"
#include "tools/hoana-desktop/settings_command.h"

namespace hoana::desktop_tool {
namespace {

using desktop_core::DesktopPlatform;
namespace chord = desktop_core::keys::chord;
namespace strings = desktop_core::strings;
namespace symbols = desktop_core::symbols;

constexpr std::string_view kUsage =
    "usage: hoana-desktop chord TEXT\n"
    "       hoana-desktop string [--locale TAG] LANG KEY [ARG...]\n"
    "       hoana-desktop symbols\n";

// Returns the status so that a caller can complain and stop in one statement.
int usage_error(std::ostream& err, std::string_view message) {
  err << "hoana-desktop: " << message << '\n'
      << kUsage << kKeyUsage << kFirstKeyUsage << kSettingsUsage << kComposeUsage << kImportCsvUsage
      << kSearchUsage;
  return 2;
}

int chord_command(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) return usage_error(err, "chord takes one stored text");
  // All three readings end with status 0: "unreadable" and "refused" are answers about the text,
  // not failures of the command.
  const auto reading = chord::ComposingKeyChord::translate_raw(args[0], DesktopPlatform::Linux);
  if (std::holds_alternative<chord::Unreadable>(reading)) {
    out << "unreadable\n";
  } else if (const auto* error = std::get_if<chord::ChordError>(&reading)) {
    out << "refused " << chord::debug_name(*error) << '\n';
  } else {
    const auto& c = std::get<chord::ComposingKeyChord>(reading);
    out << chord::ComposingKeyChord::display(c, DesktopPlatform::Linux) << ' '
        << chord::ComposingKeyChord::raw_value(c, DesktopPlatform::Linux) << '\n';
  }
  return 0;
}

// The locale the system reads when the language follows it: the first of LC_ALL, LC_MESSAGES
// and LANG that is set and not empty.
std::string environment_locale() {
  // An empty variable counts as unset: with LC_ALL empty, LC_MESSAGES unset and LANG=ja_JP.UTF-8,
  // the result is ja_JP.UTF-8.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

int string_command(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> locale;
  // The option is recognised only before LANG; further on it would be taken for an ordinary
  // argument. Once it is cut off, LANG is args[0] either way: "--locale ja system KEY" becomes
  // "system KEY".
  if (!args.empty() && args[0] == "--locale") {
    if (args.size() < 2) return usage_error(err, "--locale needs a tag");
    locale = std::string(args[1]);
    args = args.subspan(2);
  }
  // Counted after the option is removed, so its two words cannot pass for LANG and KEY.
  if (args.size() < 2) return usage_error(err, "string needs a language and a key");
  const auto language = strings::from_stored_name(args[0]);
  if (!language) {
    return usage_error(
        err, "unknown language " + std::string(args[0]) + " (system, hanji, tailo, poj, ja or en)");
  }
  const auto key = strings::generated::from_str(args[1]);
  if (!key) return usage_error(err, "unknown key " + std::string(args[1]));
  // The optional is tested, not its text, so even an empty tag given with --locale replaces the
  // environment.
  const strings::StringResolver resolver(
      strings::effective(*language, locale ? *locale : environment_locale()));
  const auto arguments = args.subspan(2);
  // Without an ARG the text is printed as resolved, and format() is not run.
  if (arguments.empty()) {
    out << resolver.resolve(*key) << '\n';
    return 0;
  }
  // Arguments are handed on as the text typed; nothing here parses them as numbers.
  const std::vector<strings::FormatArgument> values(arguments.begin(), arguments.end());
  out << resolver.format(*key, values) << '\n';
  return 0;
}

int symbols_command(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  if (!args.empty()) return usage_error(err, "symbols takes no arguments");
  const symbols::SymbolTable* table = symbols::SymbolTable::bundled();
  // Status 1 and no usage text, because the arguments were right.
  if (table == nullptr) {
    err << "hoana-desktop: the shipped symbol table does not read\n";
    return 1;
  }
  for (const symbols::SymbolCategory& category : table->categories()) {
    out << symbols::debug_name(category.id) << ' ' << category.symbols.size() << '\n';
  }
  return 0;
}

}  // namespace

int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  // Has to come first: args[0] and subspan(1) below need at least one element.
  if (args.empty()) return usage_error(err, "no command given");
  const std::string_view command = args[0];
  const auto rest = args.subspan(1);
  if (command == "--help" || command == "-h") {
    // The same texts as in usage_error(), but on out and with status 0, since they were asked for.
    // Usage for a new command has to be added in both places.
    out << kUsage << kKeyUsage << kFirstKeyUsage << kSettingsUsage << kComposeUsage
        << kImportCsvUsage << kSearchUsage;
    return 0;
  }
  // rest leaves out the command name, so each command finds its own first argument at index 0.
  if (command == "chord") return chord_command(rest, out, err);
  if (command == "string") return string_command(rest, out, err);
  if (command == "symbols") return symbols_command(rest, out, err);
  if (command == "settings") return settings_command(rest, out, err);
  if (command == "compose") return compose_command(rest, out, err);
  if (command == "key") return key_command(rest, out, err);
  if (command == "import-csv") return import_csv_command(rest, out, err);
  if (command == "first-key") return first_key_command(rest, out, err);
  if (command == "search") return search_command(rest, out, err);
  return usage_error(err, "unknown command " + std::string(command));
}

}  // namespace hoana::desktop_tool
