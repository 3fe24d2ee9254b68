/*
 * Turns fixed segments into one text, settling whether a space, a joiner, typed hyphens or nothing
 * stands between neighbours. join_nailed_prefix_and_tail picks spaced or unspaced from the
 * settings and adds the tail; nailed_join decides whether the lexicon is needed; spaced_join walks
 * the segments run by run, with compound_run telling how many belong together. A null lexicon
 * pointer means no compound is looked up, and each segment is then its own run.
 */
#include "engine/composing/nailed_join.h"

#include <algorithm>

#include "engine/composing/lexicon_read.h"
#include "engine/lexicon/continuous.h"
#include "engine/phonetics/api.h"
#include "protos/app_config.h"
#include "protos/common.pb.h"

namespace hoana::composing::api {

namespace {

// Compound runs never grow past four words.
constexpr std::size_t kLongestRun = 4;

const std::string& shown(const NailedSegment& segment, bool association) {
  return association ? segment.association_tl : segment.text;
}

// Text made of hyphens alone counts in full: "--" gives 2, "--a" also 2, and "" gives 0.
std::size_t leading_hyphens(std::string_view text) {
  const std::size_t first = text.find_first_not_of('-');
  return first == std::string_view::npos ? text.size() : first;
}

// A single-syllable segment that may join the run before it.
bool joins_runs(const NailedSegment& segment, bool association) {
  // A form ending in a hyphen stays out of runs, since spaced_join takes that hyphen as the
  // boundary to the next segment.
  return segment.syllable_count == 1 && !shown(segment, association).ends_with('-');
}

// How many segments from i form one compound: the longest run of 2 to 4 single-syllable
// segments whose canonical words are one dictionary word; 1 when none is.
std::size_t compound_run(std::span<const NailedSegment> segments, std::size_t i, bool association,
                         const lexicon::handle::EngineState* lexicon) {
  if (lexicon == nullptr) return 1;
  std::size_t longest = 0;
  while (i + longest < segments.size() && longest < kLongestRun &&
         joins_runs(segments[i + longest], association)) {
    ++longest;
  }
  // Longest first, so three words that form a compound win over the first two. With fewer than two
  // candidates the loop is skipped and the answer is 1, so the caller always moves on.
  for (std::size_t length = longest; length >= 2; --length) {
    std::string words;
    for (std::size_t k = 0; k < length; ++k) words += segments[i + k].canonical;
    if (lexicon::continuous::compound_hanji_exists(words, static_cast<std::uint8_t>(length),
                                                   lexicon->prefix_index, lexicon->dictionary)) {
      return length;
    }
  }
  return 1;
}

std::string spaced_join(std::span<const NailedSegment> segments, bool association,
                        const std::optional<std::string>& joiner,
                        const lexicon::handle::EngineState* lexicon) {
  std::string out;
  bool first_run = true;
  std::size_t i = 0;
  while (i < segments.size()) {
    // A trailing hyphen already separates: "a-" then "b" gives "a-b", with no compound test and no
    // boundary.
    if (!out.empty() && out.back() == '-') {
      out += shown(segments[i], association);
      ++i;
      continue;
    }
    const std::size_t run = compound_run(segments, i, association, lexicon);
    if (!first_run) push_boundary(out, segments[i], association, " ", joiner);
    for (std::size_t k = 0; k < run; ++k) {
      const NailedSegment& member = segments[i + k];
      if (k > 0) {
        // Hyphens typed before a member take the place of the default joiner instead of adding to
        // it.
        if (leading_hyphens(member.typed) > 0) {
          push_boundary(out, member, association, "", joiner);
        } else {
          out += joiner ? *joiner : std::string("-");
        }
      }
      out += shown(member, association);
    }
    first_run = false;
    i += run;
  }
  return out;
}

// A compound needs two adjacent single-syllable segments, so a false answer lets nailed_join skip
// the lexicon read.
bool has_single_syllable_neighbours(std::span<const NailedSegment> segments) {
  for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
    if (segments[i].syllable_count == 1 && segments[i + 1].syllable_count == 1) return true;
  }
  return false;
}

}  // namespace

void push_boundary(std::string& out, const NailedSegment& segment, bool association,
                   std::string_view default_text, const std::optional<std::string>& joiner) {
  const std::size_t hyphens = leading_hyphens(segment.typed);
  if (hyphens == 0) {
    out += default_text;
    return;
  }
  const std::string& form = shown(segment, association);
  // The form brings its own hyphen, and another would double it.
  if (form.starts_with('-')) return;
  // A leading middle dot stands for the typed hyphens: without a joiner, "--a" shown as "a" gets
  // "--" before it, but shown as "·a" it gets nothing.
  const bool middle_dot = form.starts_with("\u00B7");
  if (joiner) {
    phonetics::api::push_syllable_joiner_run(out, middle_dot ? 0 : hyphens, *joiner);
  } else if (!middle_dot) {
    out.append(hyphens, '-');
  }
}

std::string nailed_join(std::span<const NailedSegment> nailed, std::size_t count, bool association,
                        bool spaced, const std::optional<std::string>& joiner) {
  // span::first requires a count within the size, hence the min.
  const std::span<const NailedSegment> segments = nailed.first(std::min(count, nailed.size()));
  if (!spaced) {
    std::string out;
    for (const NailedSegment& segment : segments) out += shown(segment, association);
    return out;
  }
  if (!has_single_syllable_neighbours(segments)) {
    return spaced_join(segments, association, joiner, nullptr);
  }
  // One read of the lexicon for every compound test of the join.
  auto joined = lexicon_read::with_lexicon([&](const lexicon::handle::EngineState& state) {
    return spaced_join(segments, association, joiner, &state);
  });
  if (joined) return std::move(*joined);
  return spaced_join(segments, association, joiner, nullptr);
}

std::pair<std::string, std::size_t> join_nailed_prefix_and_tail(
    std::span<const NailedSegment> nailed, std::string_view tail, const engine::AppConfig& config) {
  const bool hanji_first = engine::renders_hanji_first(config);
  const bool shows_roman = !hanji_first || config.output_both_scripts();
  std::string prefix = nailed_join(nailed, nailed.size(), false, shows_roman,
                                   engine::rendered_syllable_joiner(config));
  if (!tail.empty() && !prefix.empty() && shows_roman && !prefix.ends_with('-') &&
      !tail.starts_with('-')) {
    prefix += ' ';
  }
  // Measured after the space, so the tail starts exactly here: "tai" and "uan" give "tai uan" and
  // 4.
  const std::size_t prefix_length = prefix.size();
  prefix += tail;
  return {std::move(prefix), prefix_length};
}

}  // namespace hoana::composing::api
