/*
 * Empties the user-data stores that a reset request selects, in a fixed order, with one list of
 * failures shared by the steps. That list becomes the reply, so a store failure is told as text
 * inside a successful result. An error result is kept for a request that selects nothing, which is
 * refused before a store is touched.
 */
#include "engine/log/log.h"
#include "engine/userdata/page_requests.h"
#include "engine/userdata/stores.h"

namespace hoana::userdata::requests {

namespace detail {

void note_reset_failure(std::string_view store_name, const std::string& error,
                        std::vector<std::string>& failures) {
  log::error("userdata::requests", "user_data.reset_failed", "store", store_name, "error", error);
  // The store's name leads the text, as in "user_frequency: disk I/O error", so entries of one
  // reply can be told apart.
  failures.push_back(std::string(store_name) + ": " + error);
}

}  // namespace detail

Reply<engine::UserDataReset> reset(stores::UserDataStores& stores,
                                   const engine::ResetUserData& request) {
  if (!request.frequency() && !request.association() && !request.custom_dictionary() &&
      !request.learned_phrases()) {
    return std::unexpected(RequestError::refused("reset selects no store"));
  }
  // One store failing does not keep the others from being emptied.
  std::vector<std::string> failures;
  if (request.frequency()) emptied("user_frequency", stores.frequency->delete_all(), failures);
  if (request.association()) {
    emptied("user_association", stores.association->delete_all(), failures);
  }
  if (request.custom_dictionary()) {
    emptied("custom_dictionary", stores.custom_dictionary->delete_all(), failures);
  }
  if (request.learned_phrases()) {
    emptied("learned_phrases", stores.learned_phrases->delete_all(), failures);
  }
  engine::UserDataReset reply;
  for (std::string& failure : failures) reply.add_failures(std::move(failure));
  return reply;
}

}  // namespace hoana::userdata::requests
