/*
 * Drives a session, the menu and the mode through the C interface. For keys, the whole command
 * line is parsed into options and tokens before a runtime exists; the tokens are then sent in the
 * order typed to one engine, each making one or two calls. Replies are printed as they arrive and
 * freed by their smart pointer, while the engine, runtime, menu and mode strings are freed by
 * explicit calls. Each command makes its own runtime and frees it after everything taken from it.
 */
#include "tools/hoana-session/interface_commands.h"

#include <charconv>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/log/log.h"
#include "linux/ffi/hoana.h"
#include "linux/platform/raw_key.h"
#include "tools/hoana-session/key_spec.h"
#include "tools/hoana-session/reply_lines.h"
#include "tools/hoana-session/usage.h"

namespace hoana::session_tool {
namespace {

using linux_platform::key_translation::RawKey;

struct Key {
  RawKey raw;
  bool press_only = false;
};
struct Click {
  std::uint32_t index = 0;
};
struct Navigate {
  std::uint32_t direction = 0;
};
struct MenuRow {
  std::string id;
};
struct End {};
using Token = std::variant<Key, Click, Navigate, MenuRow, End>;

struct Options {
  bool password = false;
  // Unset leaves the engine's capabilities untouched, which is not the same as --caps 0.
  std::optional<std::uint32_t> capabilities;
  bool log = false;
  std::vector<Token> tokens;
};

class StderrSink : public log::Sink {
 public:
  void write(const log::Record& record) override { std::cerr << record.text() << "\n"; }
};

std::optional<std::uint32_t> number(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one decimal number that fits 32 bits: 12 is read, while 12x, -1 and
  // 4294967296 give nothing.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  return value;
}

std::expected<Token, std::string> parse_token(std::string_view arg) {
  if (arg == "end") return End{};
  if (arg.starts_with("menu:")) return MenuRow{std::string(arg.substr(5))};
  for (const std::string_view prefix : {"click:", "navigate:"}) {
    if (!arg.starts_with(prefix)) continue;
    const auto value = number(arg.substr(prefix.size()));
    if (!value) return std::unexpected("bad number in " + std::string(arg));
    if (prefix == "click:") return Click{*value};
    return Navigate{*value};
  }
  // The suffix comes off before the key is parsed, because in a@38:p the parser would take 38:p as
  // the key code and refuse it.
  const bool press_only = arg.ends_with(":p");
  if (press_only) arg.remove_suffix(2);
  auto key = key_spec::parse(arg);
  if (!key) return std::unexpected(key.error().describe());
  return Key{*key, press_only};
}

std::expected<Options, std::string> parse_keys(std::span<const std::string_view> args) {
  Options options;
  std::size_t i = 0;
  // Options end at the first argument without the two dashes; after that even --log is read as a
  // key.
  for (; i < args.size() && args[i].starts_with("--"); ++i) {
    if (args[i] == "--password") {
      options.password = true;
    } else if (args[i] == "--log") {
      options.log = true;
    } else if (args[i] == "--caps") {
      const auto value = i + 1 < args.size() ? number(args[i + 1]) : std::nullopt;
      if (!value) return std::unexpected(std::string("--caps needs a number"));
      options.capabilities = value;
      // Skips the number just read: in "--caps 9 a", i goes from 0 to 1 here and to 2 in the loop
      // header, so a becomes the first token.
      ++i;
    } else {
      return std::unexpected("unknown option " + std::string(args[i]));
    }
  }
  for (; i < args.size(); ++i) {
    auto token = parse_token(args[i]);
    if (!token) return std::unexpected(token.error());
    options.tokens.push_back(std::move(*token));
  }
  if (options.tokens.empty()) return std::unexpected(std::string("keys needs at least one KEY"));
  return options;
}

struct ReplyFree {
  void operator()(HoanaReply* reply) const { hoana_reply_free(reply); }
};
using Reply = std::unique_ptr<HoanaReply, ReplyFree>;

void print(const HoanaReply* reply, std::ostream& out) {
  for (const auto& line : reply_lines(reply)) out << line << "\n";
}

// The token's replies are printed as they come; the one that decides handled= is returned.
Reply send(HoanaEngine* engine, const Token& token, std::ostream& out) {
  if (const auto* key = std::get_if<Key>(&token)) {
    Reply press(hoana_engine_key(engine, key->raw.keysym, key->raw.keycode, key->raw.state));
    print(press.get(), out);
    // A key spelled with /release is already a release, so it makes a single call.
    if (!key->press_only && !linux_platform::key_translation::is_release(key->raw)) {
      // The release repeats the press with the release bit added to its state, so the modifiers
      // stay as they were.
      const Reply release(
          hoana_engine_key(engine, key->raw.keysym, key->raw.keycode,
                           key->raw.state | linux_platform::key_translation::kReleaseMask));
      print(release.get(), out);
    }
    // The press reply goes back to the caller for the handled= line; the release reply was freed
    // at the end of its block.
    return press;
  }
  Reply reply;
  if (const auto* click = std::get_if<Click>(&token)) {
    reply.reset(hoana_engine_click(engine, click->index));
  } else if (const auto* navigate = std::get_if<Navigate>(&token)) {
    reply.reset(hoana_engine_navigate(engine, navigate->direction));
  } else if (const auto* row = std::get_if<MenuRow>(&token)) {
    reply.reset(hoana_engine_menu_activate(engine, row->id.c_str()));
  } else {
    reply.reset(hoana_engine_end_session(engine));
  }
  print(reply.get(), out);
  return reply;
}

// An owned string of a hoana_runtime_mode_ function, "-" when there is none.
std::string take(char* text) {
  // Copied first, since text cannot be read once it is freed below.
  std::string copy = text != nullptr ? text : "-";
  hoana_string_free(text);
  return copy;
}

}  // namespace

int keys(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  auto options = parse_keys(args);
  if (!options) return usage_error(err, options.error());
  // Set before the runtime is made and dropped after it is freed, so records logged during setup
  // and teardown reach stderr too.
  if (options->log) log::set_sink(std::make_shared<StderrSink>());
  HoanaRuntime* runtime = hoana_runtime_new();
  HoanaEngine* engine = hoana_engine_new(runtime);
  // The password flag and capabilities are set before the first token, so they apply to all of
  // them.
  hoana_engine_set_password_field(engine, options->password);
  if (options->capabilities) hoana_engine_set_capabilities(engine, *options->capabilities);
  for (const Token& token : options->tokens) {
    const Reply decided = send(engine, token, out);
    out << "handled=" << (hoana_reply_handled(decided.get()) ? "true" : "false") << "\n";
  }
  // The engine was made from the runtime, so it is freed first.
  hoana_engine_free(engine);
  hoana_runtime_free(runtime);
  if (options->log) log::set_sink(nullptr);
  return 0;
}

int menu(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  if (!args.empty()) return usage_error(err, "menu takes no arguments");
  HoanaRuntime* runtime = hoana_runtime_new();
  HoanaMenu* entries = hoana_runtime_menu(runtime);
  for (std::size_t i = 0; i < hoana_menu_count(entries); ++i) {
    if (hoana_menu_is_separator(entries, i)) {
      out << "---\n";
      continue;
    }
    // These strings are read straight from entries, which is therefore freed only after the loop.
    out << hoana_menu_id(entries, i) << "\t" << hoana_menu_title(entries, i) << "\t"
        << hoana_menu_detail(entries, i) << "\n";
  }
  hoana_menu_free(entries);
  hoana_runtime_free(runtime);
  return 0;
}

int mode(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  if (!args.empty()) return usage_error(err, "mode takes no arguments");
  HoanaRuntime* runtime = hoana_runtime_new();
  // Each call hands over a string that take frees, unlike the menu's strings.
  out << "label " << take(hoana_runtime_mode_label(runtime)) << "\n"
      << "symbol " << take(hoana_runtime_mode_symbol(runtime)) << "\n"
      << "icon " << take(hoana_runtime_mode_icon(runtime)) << "\n";
  hoana_runtime_free(runtime);
  return 0;
}

}  // namespace hoana::session_tool
