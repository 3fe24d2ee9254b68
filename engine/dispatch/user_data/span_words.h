// The stores' words for the whole-sentence walk: every custom entry and learned phrase, kept in
// memory by the stores and filed under the walk's lookup texts, so that finding the words of a
// span reads no file.
#pragma once

#include <memory>

#include "engine/composing/span_user_words.h"

namespace hoana::userdata::stores {
struct UserDataStores;
}

namespace hoana::dispatch::user_data {

// Null when the stores keep no word (custom entries left out when disabled).
std::shared_ptr<const composing::api::SpanUserWords> span_words(
    userdata::stores::UserDataStores& stores, bool custom_dictionary_disabled);

}  // namespace hoana::dispatch::user_data
