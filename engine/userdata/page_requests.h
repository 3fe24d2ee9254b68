// The settings-side methods that the user-data handle hands on with the open store set: each
// validates its message, calls the stores and shapes the reply.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "engine/userdata/custom/custom_dictionary_requests.h"
#include "engine/userdata/request_error.h"
#include "protos/userdata.pb.h"

namespace hoana::userdata::stores {
struct UserDataStores;
}
namespace hoana::userdata::backup {
class BackupError;
}

namespace hoana::userdata::requests {

// A backup failure as a store failure of the request, with the error's display text.
RequestError store_error(const backup::BackupError& error);

namespace detail {
void note_reset_failure(std::string_view store_name, const std::string& error,
                        std::vector<std::string>& failures);
}

// After one store's emptying: a failure is logged and its text appended to the failures.
template <typename Error>
void emptied(std::string_view store_name, const std::expected<void, Error>& result,
             std::vector<std::string>& failures) {
  if (!result) detail::note_reset_failure(store_name, result.error().describe(), failures);
}

Reply<engine::UserDataReset> reset(stores::UserDataStores& stores,
                                   const engine::ResetUserData& request);

// The export time is the system clock's whole seconds.
Reply<engine::BackupExported> export_backup(stores::UserDataStores& stores,
                                            const engine::ExportBackup& request);
// A document that is not a backup, or of no supported version, is a refusal in the reply.
Reply<engine::BackupImported> import_backup(stores::UserDataStores& stores,
                                            const engine::ImportBackup& request);

Reply<engine::LearningRecords> list_learning_records(stores::UserDataStores& stores,
                                                     const engine::ListLearningRecords& request);
Reply<engine::LearningRecordSaved> set_learning_record_count(
    stores::UserDataStores& stores, const engine::SetLearningRecordCount& request);
Reply<engine::LearningRecordDeleted> delete_learning_record(
    stores::UserDataStores& stores, const engine::DeleteLearningRecord& request);
// A learned phrase that reaches the custom dictionary leaves the learned phrases.
Reply<engine::LearningRecordAddedToCustomDictionary> add_learning_record_to_custom_dictionary(
    stores::UserDataStores& stores, const engine::AddLearningRecordToCustomDictionary& request);

}  // namespace hoana::userdata::requests
