/*
 * Turns backup export and import requests into calls on the backup module and packs the results
 * into protocol replies. Store failures pass through store_error and leave as a RequestError,
 * while a document that import cannot accept still gives a normal reply, with its refusal set.
 */
#include "engine/userdata/backup.h"
#include "engine/userdata/capped.h"
#include "engine/userdata/page_requests.h"
#include "engine/userdata/timestamp.h"

namespace hoana::userdata::requests {

// Only the text survives here, so a caller can no longer tell the kinds of BackupError apart.
RequestError store_error(const backup::BackupError& error) {
  return RequestError::storage(error.describe());
}

Reply<engine::BackupExported> export_backup(stores::UserDataStores& stores,
                                            const engine::ExportBackup& request) {
  auto document = backup::export_backup(stores, request.platform(), request.app_version(),
                                        timestamp::unix_seconds_now());
  if (!document) return std::unexpected(store_error(document.error()));
  engine::BackupExported reply;
  reply.set_backup(std::move(*document));
  return reply;
}

Reply<engine::BackupImported> import_backup(stores::UserDataStores& stores,
                                            const engine::ImportBackup& request) {
  engine::BackupImported reply;
  auto counts = backup::import_backup(stores, request.backup());
  if (counts) {
    reply.set_refusal(engine::BACKUP_REFUSAL_NONE);
    // Counts saturate at 4294967295 and so cannot wrap to a small number.
    reply.set_custom_dictionary(capped(counts->custom_dictionary));
    reply.set_frequency(capped(counts->frequency));
    reply.set_association(capped(counts->association));
    return reply;
  }
  // Refused documents return with the three counts unset; only Store leaves the switch, to become
  // an error below.
  switch (counts.error().kind()) {
    case backup::BackupError::Kind::NotBackup:
      reply.set_refusal(engine::BACKUP_REFUSAL_UNREADABLE);
      return reply;
    case backup::BackupError::Kind::UnsupportedVersion:
      reply.set_refusal(engine::BACKUP_REFUSAL_UNSUPPORTED_VERSION);
      return reply;
    case backup::BackupError::Kind::Store:
      break;
  }
  return std::unexpected(store_error(counts.error()));
}

}  // namespace hoana::userdata::requests
