// The settings program's custom dictionary page: listing, saving, deleting, searching and the
// CSV import and export, each a request against the custom dictionary store.
#pragma once

#include <expected>
#include <optional>
#include <string>

#include "engine/userdata/custom/custom_dictionary_row.h"
#include "engine/userdata/request_error.h"
#include "protos/userdata.pb.h"

namespace hoana::userdata::custom_dictionary {
class CustomDictionaryError;
class CustomDictionaryStore;
}  // namespace hoana::userdata::custom_dictionary

namespace hoana::userdata::requests {

template <typename T>
using Reply = std::expected<T, RequestError>;
using custom_dictionary::CustomDictionaryStore;

// The answer to one of the custom dictionary page's methods; none for any other method.
std::optional<Reply<engine::UserDataResponse>> custom_dictionary_page(
    CustomDictionaryStore& store, const engine::UserDataRequest& request);

// A store error the user can act on (a full disk, a store held elsewhere) is a refusal whose
// detail names the cause; any other database failure fails the request.
bool fails_request(const custom_dictionary::CustomDictionaryError& error);
// The text of a refusal: the cause the user can act on, or the error itself.
std::string detail_of(const custom_dictionary::CustomDictionaryError& error);
// The refusal of a store error that does not fail the request.
engine::CustomDictionaryRefusal refusal_of(const custom_dictionary::CustomDictionaryError& error);

engine::CustomDictionaryEntry custom_dictionary_entry(
    const custom_dictionary::CustomDictionaryRow& row);

Reply<engine::CustomEntries> list_custom_entries(CustomDictionaryStore& store,
                                                 const engine::ListCustomEntries& request);
Reply<engine::CustomEntrySaved> save_custom_entry(CustomDictionaryStore& store,
                                                  const engine::SaveCustomEntry& request);
Reply<engine::CustomEntryDeleted> delete_custom_entry(CustomDictionaryStore& store,
                                                      const engine::DeleteCustomEntry& request);
Reply<engine::CustomCsvImported> import_custom_csv(CustomDictionaryStore& store,
                                                   const engine::ImportCustomCsv& request);
Reply<engine::CustomCsvExported> export_custom_csv(CustomDictionaryStore& store);
// Never fails: a failed read gives no entries.
engine::CustomEntryMatches search_custom_entries(CustomDictionaryStore& store,
                                                 const engine::SearchCustomEntries& request);

}  // namespace hoana::userdata::requests
