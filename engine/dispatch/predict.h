// A prediction request becomes a filtering request: the dictionary's continuations of the word
// and the user's own following words, as raw rows for the next-word engine to score.
#pragma once

#include <vector>

#include "protos/nextword.pb.h"

namespace hoana::userdata::association {
class UserAssociationStore;
}

namespace hoana::dispatch::predict {

// The words the user committed after the request's word, read with twice the effective
// limit, as rows of source 2; a failed read gives none.
std::vector<engine::RawNextWordPrediction> user_rows(
    userdata::association::UserAssociationStore& store, const engine::PredictNext& request);

// PredictNext becomes FilterPredictions: dictionary rows in hit order, then the user rows.
// Any other method comes back unchanged and the user rows are dropped.
engine::NextWordRequest expand_predict_next(engine::NextWordRequest method,
                                            std::vector<engine::RawNextWordPrediction> user_rows);

}  // namespace hoana::dispatch::predict
