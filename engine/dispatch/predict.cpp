/*
 * Turns a request to predict the next word into a FilterPredictions request that already carries
 * its raw rows. user_rows runs first and reads the user's stored pairs; its result is then handed
 * to expand_predict_next, which puts the dictionary's hits in front of it. Each row is tagged with
 * its source, so the two kinds stay distinguishable in the one list.
 */
#include "engine/dispatch/predict.h"

#include "engine/dispatch/context.h"
#include "engine/lexicon/dictionary_filters.h"
#include "engine/nextword/api.h"
#include "engine/userdata/association.h"
#include "protos/common.pb.h"

namespace hoana::dispatch::predict {

std::vector<engine::RawNextWordPrediction> user_rows(
    userdata::association::UserAssociationStore& store, const engine::PredictNext& request) {
  std::vector<engine::RawNextWordPrediction> rows;
  // An empty word predicts nothing, so its rows are not worth a read.
  if (request.word().empty()) return rows;
  auto following = store.rows_following(request.word(), request.roman(),
                                        nextword::api::source_read_limit(request.limit()));
  // A failed read gives no rows rather than an error, so the dictionary's predictions are still
  // served.
  if (!following) return rows;
  rows.reserve(following->size());
  for (auto& row : *following) {
    engine::RawNextWordPrediction& raw = rows.emplace_back();
    raw.set_hanji(std::move(row.next_word));
    raw.set_tl(std::move(row.next_tl));
    raw.set_count(row.count);
    raw.set_last_used_ms(row.last_used_ms);
    raw.set_source(engine::SOURCE_USER);
  }
  return rows;
}

engine::NextWordRequest expand_predict_next(engine::NextWordRequest method,
                                            std::vector<engine::RawNextWordPrediction> user_rows) {
  // Any other method comes back unchanged, so calling this on one is harmless.
  if (!method.has_predict_next()) return method;
  const engine::PredictNext& predict = method.predict_next();
  engine::NextWordRequest expanded;
  engine::FilterPredictions* filter = expanded.mutable_filter_predictions();
  // With an empty word the filter request is still made, but without rows: user_rows is ignored
  // even if it holds some.
  if (!predict.word().empty()) {
    // Absent toggles read as every source switched off.
    const std::uint32_t mask = lexicon::dictionary_filters::association_bitmask(predict.toggles());
    for (auto& hit :
         context::bundled_continuations(predict.word(), predict.roman(),
                                        nextword::api::source_read_limit(predict.limit()), mask)) {
      engine::RawNextWordPrediction* raw = filter->add_raw();
      raw->set_hanji(std::move(hit.associated_word));
      raw->set_tl(std::move(hit.reading));
      // The dictionary's score travels in the field that holds the use count in user rows. No
      // last-used time is set, so it reads as 0.
      raw->set_count(hit.score);
      raw->set_source(engine::SOURCE_DICT);
    }
    // A word found in both sources is added twice; nothing is merged here.
    for (auto& row : user_rows) *filter->add_raw() = std::move(row);
  }
  filter->set_query_generation(predict.query_generation());
  filter->set_now_ms(predict.now_ms());
  // The caller's own limit, not the one source_read_limit derived from it for the reads.
  filter->set_limit(predict.limit());
  return expanded;
}

}  // namespace hoana::dispatch::predict
