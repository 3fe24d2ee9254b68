// The settings-side methods that the user-data handle hands on with the open store set: each
// validates its message, calls the stores and shapes the reply.
#pragma once

#include <expected>

#include "engine/userdata/request_error.h"
#include "protos/userdata.pb.h"

namespace hoana::userdata::stores {
struct UserDataStores;
}

namespace hoana::userdata::requests {

template <typename T>
using Reply = std::expected<T, RequestError>;

Reply<engine::LearningRecords> list_learning_records(stores::UserDataStores& stores,
                                                     const engine::ListLearningRecords& request);
Reply<engine::LearningRecordSaved> set_learning_record_count(
    stores::UserDataStores& stores, const engine::SetLearningRecordCount& request);
Reply<engine::LearningRecordDeleted> delete_learning_record(
    stores::UserDataStores& stores, const engine::DeleteLearningRecord& request);

}  // namespace hoana::userdata::requests
