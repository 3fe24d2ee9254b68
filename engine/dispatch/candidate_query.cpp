/*
 * Ranks a composition's candidates for one query and writes the list into the caller's response,
 * leaving the composition itself as it was. One snapshot of the composition gives both the context
 * word and the pending input, so the ranks and the user's rows describe the same state. A null
 * store pointer takes a short path that ranks with dictionary ranks alone. Otherwise a first list
 * names the words whose usage is worth reading, and only the last list made is written.
 */
#include "engine/dispatch/candidate_query.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/composing/engine.h"
#include "engine/composing/requests.h"
#include "engine/dispatch/context.h"
#include "engine/dispatch/user_data/with_stores.h"
#include "protos/common.pb.h"
#include "protos/composing.pb.h"

namespace hoana::dispatch::candidate_query {

namespace {

// The display texts of a list's candidates, each once. A word's first keys list a hundred
// candidates or more: sorting their texts costs less than looking each up among those kept.
std::vector<std::string> listed_words(const std::vector<lexicon::continuous::RawCandidate>& list) {
  // Views spare copying texts that turn out to be duplicates; the strings returned are copies, so
  // they stay valid when the caller replaces the list.
  std::vector<std::string_view> texts;
  texts.reserve(list.size());
  for (const auto& candidate : list) texts.emplace_back(candidate.display_text);
  std::ranges::sort(texts);
  // Unique drops only neighbouring equals, hence the sort: b, a, b becomes a, b, b and keeps a, b.
  // What it returns is the leftover tail, whose start ends the kept part.
  const auto last = std::ranges::unique(texts).begin();
  return {texts.begin(), last};
}

}  // namespace

engine::ComposingResponse answer(const engine::FetchAtPos& message,
                                 const composing::api::Engine& composition,
                                 const engine::AppConfig& config,
                                 userdata::stores::UserDataStores* stores) {
  engine::ComposingResponse response;
  answer_into(message, composition, config, stores, response);
  return response;
}

void answer_into(const engine::FetchAtPos& message, const composing::api::Engine& composition,
                 const engine::AppConfig& config, userdata::stores::UserDataStores* stores,
                 engine::ComposingResponse& response) {
  namespace with_stores = user_data::with_stores;
  const composing::handle::PendingSnapshot snapshot = composition.pending_snapshot(config);
  const auto word = context::context_word(snapshot, static_cast<std::uint64_t>(message.now_ms()));
  std::shared_ptr<const ranking::context::ContextRanks> ranks = context::bundled_ranks(word);
  if (!stores) {
    composing::requests::query_into(
        composing::requests::fetch_at_pos_intent_sharing(message, {}, std::move(ranks)),
        composition, config, response);
    return;
  }
  // Added before either pass, so both rank with the same followers.
  if (word) with_stores::insert_user_following(ranks, *stores, *word);
  composing::api::UserRows rows = with_stores::user_rows(
      *stores, snapshot.pending, config.input_mode(), message.custom_dictionary_disabled());

  // The first pass is the answer unless the usage of its words ranks the list again; only the
  // answer is written.
  auto list = composing::requests::query_list(
      composing::requests::fetch_at_pos_intent_sharing(message, rows, ranks), composition, config);
  // A failed or empty list names no words; it goes to write_list as it is.
  if (list && !list->empty()) {
    const std::vector<std::string> words = listed_words(*list);
    rows.frequency = with_stores::frequencies_for(*stores, words);
    // Without usage a second pass would get the same rows, so the first list stands. The first
    // pass copied rows and ranks because this one may still need them.
    if (!rows.frequency.by_display.empty()) {
      list = composing::requests::query_list(composing::requests::fetch_at_pos_intent_sharing(
                                                 message, std::move(rows), std::move(ranks)),
                                             composition, config);
    }
  }
  composing::requests::write_list(std::move(list), composition, config, response);
}

}  // namespace hoana::dispatch::candidate_query
