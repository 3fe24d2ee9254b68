/*
 * Turns the settings into a few flags and picks the text to insert from them, the requested script
 * and whether there is Hanji. The flag beside the text tells the caller whether romanisation was
 * written, on which the automatic space depends. A result can hold an empty text when the roman is
 * empty, so callers have to test for that as well as for none.
 */
#include "engine/composing/commit_text.h"

#include "engine/phonetics/api.h"
#include "protos/app_config.h"
#include "protos/common.pb.h"

namespace hoana::composing::commit_text {

namespace {

struct ScriptSettings {
  bool hanji_first = false;
  bool both = false;
  bool hanji_allowed = true;
  bool tps = false;  // romanisation written in phonetic symbols
};

ScriptSettings settings_of(const engine::AppConfig& config) {
  const std::string& mode = config.input_mode();
  if (mode == "tps" || mode == "TPS") {
    return {true, config.output_both_scripts(), true, true};
  }
  // Display mode 2 writes romanisation alone: both scripts are off whatever the output setting
  // says, and the other script is refused.
  if (config.candidate_display_mode() == 2) return {false, false, false, false};
  return {engine::renders_hanji_first(config) || config.candidate_display_mode() == 3,
          config.output_both_scripts(), true, false};
}

std::string two_scripts(std::string_view a, std::string_view b) {
  std::string out(a);
  out += " (";
  out += b;
  out += ')';
  return out;
}

}  // namespace

std::optional<std::pair<std::string, bool>> resolve_commit_text(
    api::CommitScript script, std::string_view roman, const std::optional<std::string>& hanji,
    const engine::AppConfig& config) {
  const ScriptSettings s = settings_of(config);
  const std::string shown_roman =
      s.tps ? phonetics::api::tl_display_to_tps(roman, config.tps_or_maps_to_er())
            : std::string(roman);
  const bool has_hanji = hanji && !hanji->empty();
  const auto lead_without_hanji = [&]() -> std::pair<std::string, bool> {
    // Phonetic symbols do not count as romanisation here, so they earn no space.
    if (s.tps) return {shown_roman, false};
    return {std::string(roman), true};
  };
  const auto lead = [&]() -> std::pair<std::string, bool> {
    if (!has_hanji) return lead_without_hanji();
    // Without a roman the brackets would be empty, so the text falls back to one script.
    if (s.both && !roman.empty()) {
      return {s.hanji_first ? two_scripts(*hanji, shown_roman) : two_scripts(shown_roman, *hanji),
              true};
    }
    if (s.hanji_first) return {*hanji, false};
    return {std::string(roman), true};
  };
  switch (script) {
    case api::CommitScript::Lead:
      return lead();
    // The script that does not lead: the roman where Hanji comes first, otherwise the Hanji.
    // Without Hanji there is no second script to offer.
    case api::CommitScript::Other:
      if (!has_hanji || !s.hanji_allowed) return std::nullopt;
      if (s.hanji_first) return std::pair{std::string(roman), true};
      return std::pair{*hanji, false};
    case api::CommitScript::Hanji:
      if (!has_hanji) return lead_without_hanji();
      // The brackets hold the roman as passed in, even where the lead text would show phonetic
      // symbols.
      if (s.both && !roman.empty()) return std::pair{two_scripts(*hanji, roman), true};
      return std::pair{*hanji, false};
    case api::CommitScript::Roman:
      if (!roman.empty()) return std::pair{std::string(roman), true};
      return lead();
  }
  return std::nullopt;
}

}  // namespace hoana::composing::commit_text
