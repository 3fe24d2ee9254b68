// The custom-dictionary client functions.
#include <utility>

#include "desktop/core/engine/user_data.h"
#include "desktop/core/engine/user_data_exchange.h"

namespace hoana::desktop_core::engine::user_data {

namespace proto = hoana::engine;
using detail::expect;
using detail::moved;
using detail::saturated;
using settings::choices::InputMode;

namespace {

// Shared by the plain list and the page function, which calls it, so errors from either name the
// same operation.
constexpr std::string_view kList = "customDictionaryList";

}  // namespace

Result<CustomEntries> list_custom_entries(std::string_view filter, std::uint64_t limit,
                                          std::uint64_t offset) {
  proto::UserDataRequest method;
  auto* request = method.mutable_list_custom_entries();
  request->set_filter(std::string(filter));
  // The protocol field has 32 bits: a limit of 4294967296 is sent as 4294967295, where a plain
  // cast would wrap it to 0.
  request->set_limit(saturated(limit));
  request->set_offset(saturated(offset));
  auto response =
      expect(user_data(std::move(method), kList), proto::UserDataResponse::kCustomEntries, kList);
  // Passes on the error, whether the exchange failed or an answer of another kind came. Only after
  // this is the custom-entries result known to be there.
  if (!response) return std::unexpected(response.error());
  auto& answer = *response->mutable_custom_entries();
  // The entries are moved out of the response, which is local and dies here. The counts and the
  // offset come from the answer, so the offset may differ from the one asked for.
  return CustomEntries{moved(*answer.mutable_entries()), answer.total(), answer.matching_total(),
                       answer.offset()};
}

Result<CustomEntryPage> list_custom_page(std::string_view filter, std::uint64_t page,
                                         std::uint64_t page_size) {
  // Pages count from 0: page 3 of size 50 asks for limit 50 at offset 150. A page size of 0 gives
  // offset 0 and limit 0.
  auto entries = list_custom_entries(filter, page_size, detail::saturated_offset(page, page_size));
  if (!entries) return std::unexpected(entries.error());
  // Keeps the division below from dividing by zero.
  const std::uint64_t divisor = page_size == 0 ? 1 : page_size;
  // The page number is worked out from the offset the service answered with, not from the page
  // asked for. If page 3 of size 50 was asked for and the answer starts at offset 100, the result
  // says page 2, and the caller should show that number.
  return CustomEntryPage{std::move(entries->entries), entries->offset / divisor,
                         entries->matching_total, entries->total};
}

Result<std::vector<CustomDictionaryEntry>> search_custom_entries(std::string_view query,
                                                                 InputMode input_mode,
                                                                 std::uint64_t limit) {
  constexpr std::string_view kOperation = "customDictionarySearch";
  proto::UserDataRequest method;
  auto* request = method.mutable_search_custom_entries();
  request->set_query(std::string(query));
  // The service takes the mode by its stored name: "tl", "poj" or "tps".
  request->set_input_mode(std::string(settings::choices::stored_name(input_mode)));
  request->set_limit(saturated(limit));
  auto response = expect(user_data(std::move(method), kOperation),
                         proto::UserDataResponse::kCustomEntryMatches, kOperation);
  if (!response) return std::unexpected(response.error());
  // Only the matches are returned; this function gives no total, unlike the list functions.
  return moved(*response->mutable_custom_entry_matches()->mutable_entries());
}

Result<CustomDictionaryEntry> save_custom_entry(std::string_view id, std::string_view roman,
                                                std::string_view hanji) {
  constexpr std::string_view kOperation = "customDictionarySave";
  proto::UserDataRequest method;
  auto* request = method.mutable_save_custom_entry();
  // For a new entry the id field is left unset and is not sent as an empty string.
  if (!id.empty()) request->set_id(std::string(id));
  request->set_roman(std::string(roman));
  request->set_hanji(std::string(hanji));
  auto response = expect(user_data(std::move(method), kOperation),
                         proto::UserDataResponse::kCustomEntrySaved, kOperation);
  if (!response) return std::unexpected(response.error());
  auto& saved = *response->mutable_custom_entry_saved();
  // Whether an entry came back decides between success and refusal. The returned entry is the
  // service's, so its id and texts are to be taken from here and not from the arguments.
  if (saved.has_entry()) return std::move(*saved.mutable_entry());
  // A refusal is a proper answer that passed expect(), so it becomes Refused with the service's
  // own detail, not NotAnswered. The imported count keeps its default of 0.
  return std::unexpected(UserDataError::refused(saved.detail(), saved.refusal()));
}

Result<void> delete_custom_entry(std::string_view id) {
  constexpr std::string_view kOperation = "customDictionaryDelete";
  proto::UserDataRequest method;
  method.mutable_delete_custom_entry()->set_id(std::string(id));
  auto response = expect(user_data(std::move(method), kOperation),
                         proto::UserDataResponse::kCustomEntryDeleted, kOperation);
  if (!response) return std::unexpected(response.error());
  // Nothing inside the answer is looked at, so deleting an id that no entry had also ends here as
  // success.
  return {};
}

Result<std::string> export_custom_csv() {
  constexpr std::string_view kOperation = "customDictionaryExportCSV";
  proto::UserDataRequest method;
  // The call is made for its effect: it marks the export request as present, and there are no
  // fields to fill in.
  method.mutable_export_custom_csv();
  auto response = expect(user_data(std::move(method), kOperation),
                         proto::UserDataResponse::kCustomCsvExported, kOperation);
  if (!response) return std::unexpected(response.error());
  // The text is moved out, so a large export is not copied again.
  return std::move(*response->mutable_custom_csv_exported()->mutable_csv());
}

}  // namespace hoana::desktop_core::engine::user_data
