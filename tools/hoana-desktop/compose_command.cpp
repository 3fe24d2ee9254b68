/*
 * Types a text into the engine as a front end would and prints the candidates that result. The
 * command line is parsed first, then tool_runtime builds a runtime, whose first-key preparation
 * has to yield a lexicon before the coordinator is locked and a manager claimed. The text goes
 * into that manager piece by piece, the fetched candidates go through a CandidateSource to become
 * table cells, and a picked entry is committed through the same manager. One CommitRecorder
 * gathers whatever is committed along the way. Wrong command lines end with status 2, later
 * failures with 1.
 */
#include "tools/hoana-desktop/compose_command.h"

#include <charconv>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/core/composing/coordinator.h"
#include "desktop/core/composing/presentation.h"
#include "desktop/core/engine/dictionary_artifacts.h"
#include "engine/phonetics/unicode.h"
#include "tools/hoana-desktop/first_key_command.h"

namespace hoana::desktop_tool {
namespace {

namespace composing = desktop_core::composing;
namespace artifacts = desktop_core::dictionary_artifacts;
namespace fx = desktop_core::engine::transition::effects;

// A command line that parse accepted: `dict` was given and `text` is not empty.
struct ComposeLine {
  std::filesystem::path dict;
  std::optional<std::filesystem::path> config;
  std::optional<std::filesystem::path> data;
  // Counts from 1 and is never 0, so subtracting 1 for an index cannot wrap around.
  std::optional<std::size_t> pick;
  std::string text;
};

// Keeps the committed texts; the rest of what a front end would do is left out.
class CommitRecorder final : public composing::ComposingEffectExecutor {
 public:
  void execute(const desktop_core::engine::transition::Effect& effect) override {
    // Several commits are joined in the order they arrive; effects of another kind are dropped.
    if (const auto* commit = std::get_if<fx::CommitTextReplacingPreedit>(&effect.kind)) {
      committed += commit->text;
    }
  }
  std::string committed;
};

// The usage text starts with seven spaces; cutting six leaves the one that separates it from
// "usage:".
int usage_error(std::ostream& err, std::string_view message) {
  err << "hoana-desktop: " << message << '\n' << "usage:" << kComposeUsage.substr(6);
  return 2;
}

// Returns nothing after a mistake, with the message already written and `status` set to 2; on
// success `status` is left alone.
std::optional<ComposeLine> parse(std::span<const std::string_view> args, std::ostream& err,
                                 int& status) {
  ComposeLine line;
  bool have_dict = false;
  std::optional<std::string_view> text;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const bool takes_value =
        arg == "--dict" || arg == "--config" || arg == "--data" || arg == "--pick";
    // Checked once for the four options, so that each args[++i] below stays inside the span.
    if (takes_value && i + 1 >= args.size()) {
      status = usage_error(err, std::string(arg) + " needs a value");
      return std::nullopt;
    }
    if (arg == "--dict") {
      line.dict = args[++i], have_dict = true;
    } else if (arg == "--config") {
      line.config = args[++i];
    } else if (arg == "--data") {
      line.data = args[++i];
    } else if (arg == "--pick") {
      const std::string_view value = args[++i];
      std::size_t n = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      // The whole value has to be digits: "3x" stops before its end, "-1" does not read as
      // unsigned, and a number too large for size_t sets `ec`. "0" reads well but is refused,
      // since entries count from 1.
      if (ec != std::errc() || end != value.data() + value.size() || n == 0) {
        status = usage_error(err, "--pick takes an entry number from 1");
        return std::nullopt;
      }
      // The first argument that is no known option becomes the text. One starting with "--" is
      // refused as a likely mistyped option, while "-" or "-a" can be typed; a second text falls
      // through to the error.
      line.pick = n;
    } else if (!text && !(arg.size() > 1 && arg.starts_with("--"))) {
      text = arg;
    } else {
      status = usage_error(err, "unexpected argument " + std::string(arg));
      return std::nullopt;
    }
  }
  if (!have_dict || !text || text->empty()) {
    status = usage_error(err, "compose needs --dict DIR and a text");
    return std::nullopt;
  }
  line.text = std::string(*text);
  return line;
}

}  // namespace

int compose_command(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  int status = 0;
  const auto line = parse(args, err, status);
  if (!line) return status;

  // The road of a front end's first key: the runtime installs the dictionaries, opens the
  // user data and reconciles the shortcuts, then builds the coordinator.
  const auto runtime = tool_runtime(line->config, line->data, line->dict);
  // Without a lexicon there is nothing to look up. The artifacts are located again just to choose
  // the message: either they cannot be found, or they were found but did not install.
  if (!runtime->prepare_for_first_key().lexicon) {
    const auto located = artifacts::DictionaryArtifacts::locate(line->dict);
    err << "hoana-desktop: "
        << (located ? "the dictionaries in " + line->dict.string() + " did not install"
                    : located.error().describe())
        << '\n';
    return 1;
  }
  // Declared after `runtime`, so it is destroyed first and never outlives the runtime it came
  // from.
  auto coordinator = runtime->lock_coordinator();
  auto& manager = coordinator->claim(composing::coordinator::ContextToken{1});
  CommitRecorder executor;
  // Each code point is appended by itself, as if typed with its own key: "tai5" makes four
  // appends. `offset` and `length` count bytes, so a multi-byte character stays whole.
  for (auto [cp, offset, length] : phonetics::unicode::code_points(line->text)) {
    manager.append(std::string_view(line->text).substr(offset, length), executor);
  }
  auto fetched = manager.fetch_candidates();
  if (std::holds_alternative<composing::outcomes::CandidateFetchOutcome::Unavailable>(
          fetched.value)) {
    err << "hoana-desktop: the engine gave no candidates\n";
    return 1;
  }
  composing::presentation::CandidateSource source;
  // When the outcome carries no list, `source` stays as constructed.
  if (auto list = composing::outcomes::list_change(std::move(fetched))) {
    source.set(std::move(*list), manager);
  }
  out << "preedit: " << manager.display_text() << '\n';
  for (const auto& cell : source.cells()) {
    out << cell.primary << '\t' << cell.secondary.value_or("") << '\n';
  }
  if (!line->pick) return 0;

  // Has to come before the lookup below, which indexes without a check of its own.
  if (*line->pick > source.size()) {
    err << "hoana-desktop: there is no entry " << *line->pick << '\n';
    return 1;
  }
  // Presented entries are not the candidates themselves: an entry holds the index of its candidate
  // and whether it shows the other script, which is passed on as 1 or 0. With --pick 1 the entry
  // is presented()[0].
  const auto& entry = source.presented()[*line->pick - 1];
  const auto outcome = manager.commit_candidate(source.candidates()[entry.candidate],
                                                entry.other_script ? 1 : 0, executor);
  if (std::holds_alternative<composing::outcomes::CandidateCommitOutcome::Unavailable>(
          outcome.value)) {
    err << "hoana-desktop: the engine did not commit the entry\n";
    return 1;
  }
  // An entry nailed inside a longer composition commits nothing yet.
  out << "commit: " << executor.committed << '\n';
  if (manager.is_composing()) out << "preedit: " << manager.display_text() << '\n';
  return 0;
}

}  // namespace hoana::desktop_tool
