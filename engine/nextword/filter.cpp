/*
 * Turns the raw rows of a request into the ordered prediction list. After the generation check,
 * merge_rows folds repeated rows, join_reading_variants folds spellings of one reading, and filter
 * gives the remaining rows their display text, sorts them and cuts the list. Dictionary and user
 * scores stay apart until the final sum because only the dictionary part is capped. The engine is
 * only read.
 */
#include "engine/nextword/filter.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "engine/phonetics/api.h"
#include "engine/phonetics/strings.h"
#include "engine/text/text_map.h"
#include "protos/app_config.h"
#include "protos/common.pb.h"

namespace hoana::nextword::filter {

namespace {

// Texts may hold any character, so the two parts are told apart by the first one's length.
std::string pair_key(std::string_view first, std::string_view second) {
  // ("a", "bc") gives "1:abc" and ("ab", "c") gives "2:abc"; without the length both would be the
  // same key.
  std::string key = std::to_string(first.size());
  key += ':';
  key += first;
  key += second;
  return key;
}

bool has_separator(std::string_view tl) { return tl.find_first_of(" -") != std::string_view::npos; }

// Raw rows scored and merged per (hanji, tl); only the first user row of a pair counts.
std::expected<std::vector<MergedRow>, api::NextWordError> merge_rows(
    const engine::FilterPredictions& request) {
  std::vector<MergedRow> rows;
  text::TextMap<std::size_t> index;
  for (const auto& raw : request.raw()) {
    // Tested before the source, so a row without Hanji is skipped even if its source is invalid.
    if (raw.hanji().empty()) continue;
    const bool user = raw.source() == engine::SOURCE_USER;
    if (!user && raw.source() != engine::SOURCE_DICT) {
      return std::unexpected(api::NextWordError::InvalidSource);
    }
    // rows.size() is the index the new row will have, so the push must follow at once. Indexes are
    // stored because `rows` may reallocate as it grows.
    auto [found, inserted] = index.try_emplace(pair_key(raw.hanji(), raw.tl()), rows.size());
    if (inserted) rows.push_back({raw.hanji(), raw.tl()});
    MergedRow& row = rows[found->second];
    if (!user) {
      row.dictionary_score += static_cast<double>(raw.count());
    } else if (!row.has_user) {
      row.user_score += user_score(raw.count(), raw.last_used_ms(), request.now_ms());
      row.has_user = true;
    }
  }
  return rows;
}

// Readings of one Hanji that differ only in separators join the first separated one.
void join_reading_variants(std::vector<MergedRow>& rows) {
  text::TextMap<std::vector<std::size_t>> groups;
  // Keeps the groups in order of first appearance. It points at values inside `groups`, which
  // therefore must not move while the map grows.
  std::vector<std::vector<std::size_t>*> order;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto [found, inserted] = groups.try_emplace(
        pair_key(rows[i].hanji, phonetics::api::toneless_reading_key(rows[i].tl)));
    if (inserted) order.push_back(&found->second);
    found->second.push_back(i);
  }
  // Rows are only marked here and taken out at the end, so the indexes in the groups stay valid.
  std::vector<bool> removed(rows.size(), false);
  for (const std::vector<std::size_t>* group : order) {
    if (group->size() < 2) continue;
    const auto anchor_at = std::find_if(group->begin(), group->end(),
                                        [&](std::size_t i) { return has_separator(rows[i].tl); });
    // Without a separated reading there is nothing to join onto, and the rows stay apart.
    if (anchor_at == group->end()) continue;
    MergedRow& anchor = rows[*anchor_at];
    const std::string anchor_form = phonetics::strings::separatorless_form(anchor.tl);
    // Two separated readings that still differ without their separators leave it open which one an
    // unseparated row belongs to, so the whole group is left alone.
    const bool alike = std::all_of(group->begin(), group->end(), [&](std::size_t i) {
      return !has_separator(rows[i].tl) ||
             phonetics::strings::separatorless_form(rows[i].tl) == anchor_form;
    });
    if (!alike) continue;
    for (const std::size_t i : *group) {
      if (i == *anchor_at) continue;
      anchor.dictionary_score += rows[i].dictionary_score;
      anchor.user_score += rows[i].user_score;
      removed[i] = true;
    }
  }
  // Closes the gaps in place: `kept` never passes `i`, so no unread row is overwritten and the
  // order holds.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (removed[i]) continue;
    // A string moved onto itself comes out empty.
    if (kept != i) rows[kept] = std::move(rows[i]);
    ++kept;
  }
  rows.resize(kept);
}

std::string roman_form(const std::string& tl, const engine::AppConfig& config,
                       const std::optional<std::string>& joiner) {
  const std::string& mode = config.input_mode();
  std::string roman = mode == "tl" || engine::is_tps_mode(mode)
                          ? tl
                          : phonetics::api::tl_display_to_poj_display(tl);
  if (joiner) roman = phonetics::api::syllable_joiner_display(roman, *joiner);
  return roman;
}

}  // namespace

// Count 2, last used 168 hours ago: the decay is about 0.5, giving 300 + 50 * 2 * 0.5 = 350. Count
// 3 at the same age is held at 0.95 and gives 442.5. With a count of 0 or more the result is at
// least 300, above the dictionary cap of 250.
double user_score(std::int64_t count, std::int64_t last_used_ms, std::int64_t now_ms) {
  // The difference of two signed clocks can overflow; taken unsigned it is exact once positive.
  const double age_ms = now_ms > last_used_ms
                            ? static_cast<double>(static_cast<std::uint64_t>(now_ms) -
                                                  static_cast<std::uint64_t>(last_used_ms))
                            : 0.0;
  // The factor is close to ln 2, which makes the decay halve every 168 hours.
  const double decay = std::exp((age_ms / -kMsPerHour) / kDecayHalfLifeHours * kDecayFactor);
  const double floor = count >= 3 ? kDecayFloorFrequent : kDecayFloorRare;
  return kUserScoreBase + kUserScorePerCount * static_cast<double>(count) * std::max(decay, floor);
}

std::expected<engine::FilterResult, api::NextWordError> filter(
    const engine::FilterPredictions& request, const api::Engine& engine,
    const engine::AppConfig& config) {
  engine::FilterResult result;
  // Checked before the rows are looked at, so a stale request gets an empty answer even if one of
  // its sources is invalid.
  if (request.query_generation() != engine.generation) {
    result.set_was_stale(true);
    return result;
  }
  auto rows = merge_rows(request);
  if (!rows) return std::unexpected(rows.error());
  join_reading_variants(*rows);

  const std::optional<std::string> joiner = engine::rendered_syllable_joiner(config);
  std::vector<engine::EnginePrediction> predictions;
  for (MergedRow& row : *rows) {
    engine::EnginePrediction prediction;
    std::string roman = roman_form(row.tl, config, joiner);
    // A row with no romanisation can only be shown by its Hanji, and only in a Hanji-first setup;
    // otherwise it is dropped.
    if (!roman.empty()) {
      prediction.set_text(std::move(roman));
      prediction.set_subtitle(row.hanji);
    } else if (config.is_hanji_first()) {
      prediction.set_text(row.hanji);
    } else {
      continue;
    }
    // The cap applies to the merged sum: 400 from the dictionary and 350 from the user give 250 +
    // 350 = 600.
    prediction.set_score(std::min(row.dictionary_score, kDictionaryScoreCap) + row.user_score);
    prediction.set_hanji(std::move(row.hanji));
    prediction.set_tl(std::move(row.tl));
    predictions.push_back(std::move(prediction));
  }
  // Stable, so rows with equal scores keep the order they had after merging.
  std::stable_sort(predictions.begin(), predictions.end(),
                   [](const auto& a, const auto& b) { return a.score() > b.score(); });

  const bool roman_only =
      config.candidate_display_mode() == engine::CANDIDATE_DISPLAY_MODE_ROMAN_ONLY;
  std::unordered_set<std::string_view> texts;
  const auto limit = static_cast<std::size_t>(api::effective_prediction_limit(request.limit()));
  for (auto& prediction : predictions) {
    // Counts rows already taken, so a skipped duplicate uses up no place.
    if (static_cast<std::size_t>(result.predictions_size()) >= limit) break;
    // The list is sorted by now, so of several rows with the same text the best scored one stays.
    if (roman_only && texts.contains(prediction.text())) continue;
    engine::EnginePrediction* added = result.add_predictions();
    *added = std::move(prediction);
    // The answer's own copy, which stays where it is.
    if (roman_only) texts.insert(added->text());
  }
  return result;
}

}  // namespace hoana::nextword::filter
