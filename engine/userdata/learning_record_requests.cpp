/*
 * Answers the requests that list learning records, set a record's count, delete a record or copy
 * one into the custom dictionary. Each handler checks the request first and refuses it before any
 * store is touched, then calls the learning_records functions or the custom dictionary and turns
 * their errors into request errors. Copying a learned phrase also deletes the learning record,
 * once the entry has been added.
 */
#include "engine/phonetics/hanji.h"
#include "engine/userdata/custom/custom_dictionary_requests.h"
#include "engine/userdata/learning_records.h"
#include "engine/userdata/page_requests.h"
#include "engine/userdata/stores.h"
#include "engine/userdata/white_space.h"

namespace hoana::userdata::requests {

namespace {

using learning_records::LearningRecordKind;

// Shared by named_record and list_learning_records, so both refuse an unknown kind in the same
// words.
constexpr std::string_view kUnknownKind = "unknown learning record kind";

// The two refusals every method on one record shares, in their order.
Reply<LearningRecordKind> named_record(bool has_record, const engine::LearningRecord& record) {
  // Presence is tested first because protobuf hands out a default record for an unset field, which
  // would otherwise be judged by its kind.
  if (!has_record) return std::unexpected(RequestError::refused("no learning record named"));
  auto kind = learning_records::kind_from(record.kind());
  if (!kind) return std::unexpected(RequestError::refused(std::string(kUnknownKind)));
  return *kind;
}

}  // namespace

Reply<engine::LearningRecords> list_learning_records(stores::UserDataStores& stores,
                                                     const engine::ListLearningRecords& request) {
  auto kind = learning_records::kind_from(request.kind());
  if (!kind) return std::unexpected(RequestError::refused(std::string(kUnknownKind)));
  auto order = learning_records::order_from(request.order());
  if (!order) return std::unexpected(RequestError::refused("unknown learning record order"));
  // An unset protobuf number also reads as 0, so a request that forgot its limit is refused here
  // instead of getting an empty page.
  if (request.limit() == 0) {
    return std::unexpected(RequestError::refused("learning records are listed by page"));
  }
  auto page = learning_records::list(stores, *kind, request.filter(), request.limit(),
                                     request.offset(), *order);
  if (!page) return std::unexpected(store_error(page.error()));
  return std::move(*page);
}

Reply<engine::LearningRecordSaved> set_learning_record_count(
    stores::UserDataStores& stores, const engine::SetLearningRecordCount& request) {
  // The kind is only checked here, not passed on: set_count takes the record alone.
  if (auto kind = named_record(request.has_record(), request.record()); !kind) {
    return std::unexpected(kind.error());
  }
  auto saved = learning_records::set_count(stores, request.record(), request.count());
  if (!saved) return std::unexpected(store_error(saved.error()));
  engine::LearningRecordSaved reply;
  // A save can succeed without giving a record back; the reply then leaves its record field unset.
  if (*saved) *reply.mutable_record() = std::move(**saved);
  return reply;
}

Reply<engine::LearningRecordDeleted> delete_learning_record(
    stores::UserDataStores& stores, const engine::DeleteLearningRecord& request) {
  auto kind = named_record(request.has_record(), request.record());
  if (!kind) return std::unexpected(kind.error());
  auto removed = learning_records::delete_record(stores, *kind, request.record());
  if (!removed) return std::unexpected(store_error(removed.error()));
  engine::LearningRecordDeleted reply;
  reply.set_removed(*removed);
  return reply;
}

// Failures leave by two ways: request errors for a bad request or failing storage, and a normal
// reply with a refusal and its detail when the dictionary turns the entry down.
Reply<engine::LearningRecordAddedToCustomDictionary> add_learning_record_to_custom_dictionary(
    stores::UserDataStores& stores, const engine::AddLearningRecordToCustomDictionary& request) {
  auto kind = named_record(request.has_record(), request.record());
  if (!kind) return std::unexpected(kind.error());
  const engine::LearningRecord& record = request.record();
  if (!phonetics::hanji::is_hanji(record.text())) {
    return std::unexpected(RequestError::refused("only a learning record with Hanji is added"));
  }
  engine::LearningRecordAddedToCustomDictionary reply;
  // White space is trimmed only for the new entry. The deletion further down passes the record as
  // it came, so it names the learned row by its untrimmed text.
  auto added =
      stores.custom_dictionary->add_unless_stored(custom_dictionary::CustomDictionaryRow::create(
          std::string(text::trim_white_space(record.tl())),
          std::string(text::trim_white_space(record.text()))));
  if (!added) {
    // Separates errors that fail the whole request from those the reply can carry as a refusal.
    // Either way the handler returns here, so a learned phrase is not deleted unless its entry was
    // added.
    if (fails_request(added.error())) {
      return std::unexpected(RequestError::storage(added.error().describe()));
    }
    reply.set_refusal(refusal_of(added.error()));
    reply.set_detail(detail_of(added.error()));
    return reply;
  }
  // Now a custom entry, the phrase would otherwise be offered twice; the entry stays written
  // even when this removal fails.
  if (*kind == LearningRecordKind::LearnedPhrase) {
    // Only an error matters here; whatever else the deletion reports is not passed on in the
    // reply.
    auto removed = learning_records::delete_record(stores, *kind, record);
    if (!removed) return std::unexpected(store_error(removed.error()));
  }
  reply.set_refusal(engine::CUSTOM_DICTIONARY_REFUSAL_NONE);
  return reply;
}

}  // namespace hoana::userdata::requests
