/*
 * Routes user-data requests to one process-wide store set. An accepted open request checks its
 * paths, builds the set under creating_ and publishes a pointer to it, which usage records and
 * stores() then read without that lock. Settings-side methods first pass the finish gate, so they
 * run after the stores' opening has been waited for. A background open shares the same gate, so
 * whichever thread gets there first does the finishing and the other waits for it.
 */
#include "engine/userdata/handle.h"

#include <pthread.h>

#include <system_error>
#include <thread>

#include "engine/log/log.h"
#include "engine/userdata/custom/custom_dictionary_requests.h"
#include "engine/userdata/page_requests.h"
#include "engine/userdata/worker.h"

namespace hoana::userdata::handle {

namespace {

constexpr std::string_view kTarget = "userdata::handle";

using requests::RequestError;

// Readiness is only logged: a store that is not ready does not stop the others, and the reads are
// warmed whatever the flags say.
void run_finish(const std::shared_ptr<stores::UserDataStores>& stores) {
  stores->open_blocking();
  log::info(kTarget, "user_data.open", "frequency", stores->frequency->is_ready(), "association",
            stores->association->is_ready(), "custom_dictionary",
            stores->custom_dictionary->is_ready(), "learned_phrases",
            stores->learned_phrases->is_ready());
  stores->warm_reads();
}

}  // namespace

std::expected<std::filesystem::path, RequestError> absolute(std::string_view text) {
  std::filesystem::path path(text);
  // On Linux "/data/a" passes and "data/a" is refused. The path is returned as written: it is not
  // normalised, nor checked to exist.
  if (text.empty() || !path.is_absolute()) {
    return std::unexpected(RequestError::refused("user-data paths must be absolute and non-empty"));
  }
  return path;
}

void finish_open(const std::shared_ptr<stores::UserDataStores>& stores, FinishGate& gate) {
  // A caller that arrives while another thread runs the step blocks here until it returns. Should
  // the step throw, call_once leaves the gate unset and the next caller runs it again.
  std::call_once(gate, [&] { run_finish(stores); });
}

UserDataHandle& UserDataHandle::instance() {
  static UserDataHandle* const handle = new UserDataHandle();
  return *handle;
}

std::shared_ptr<stores::UserDataStores> UserDataHandle::stores() const {
  // The acquire pairs with the release store in open(): whoever sees the pointer also sees the
  // finished Opened behind it. The shared_ptr is copied out, so the caller's stores stay alive
  // even if the set is dropped later.
  const Opened* opened = published_.load(std::memory_order_acquire);
  return opened ? opened->stores : nullptr;
}

std::expected<void, RequestError> UserDataHandle::open(const engine::OpenUserData& request) {
  auto directory = absolute(request.directory());
  if (!directory) return std::unexpected(directory.error());
  paths::UserDataPaths paths = paths::UserDataPaths::in_directory(*directory);
  // The association store follows the directory unless the request names a path of its own, which
  // must be absolute too.
  if (!request.association_path().empty()) {
    auto association = absolute(request.association_path());
    if (!association) return std::unexpected(association.error());
    paths.association = *association;
  }
  // Any journal value other than DELETE opens in WAL mode.
  const bool journal_delete = request.journal() == engine::JOURNAL_MODE_DELETE;

  const Opened* opened = nullptr;
  {
    // Held across building and publishing, so two first opens cannot each build a set; the second
    // finds opened_ filled and is only compared with it below.
    std::lock_guard lock(creating_);
    if (!opened_) {
      auto built = std::make_shared<stores::UserDataStores>(stores::UserDataStores::at(
          paths, journal_delete ? database::JournalMode::Delete : database::JournalMode::Wal));
      built->open();
      opened_ = Opened{paths, built, std::make_shared<FinishGate>(), journal_delete};
      // The pointer leads into opened_ itself, so opened_ must not be replaced while this is
      // published; close_for_tests() clears the pointer first.
      published_.store(&*opened_, std::memory_order_release);
    }
    opened = &*opened_;
  }
  // Repeating an open with equal settings succeeds. One at the same paths but with DELETE after
  // WAL is refused, and the first set stays open as it was.
  if (opened->paths != paths || opened->journal_delete != journal_delete) {
    return std::unexpected(
        RequestError::refused("user data is already open at other paths or with another journal"));
  }

  if (request.in_background()) {
    try {
      // The thread holds its own shared_ptrs to the stores and the gate, so it does not depend on
      // opened_ staying in place. The request is answered before the stores are known to be ready.
      std::thread([stores = opened->stores, gate = opened->finish_gate] {
        pthread_setname_np(pthread_self(), "hoana-ud-open");
        database::yield_to_the_keys();
        finish_open(stores, *gate);
      }).detach();
      return {};
    } catch (const std::system_error& refused) {
      // When no thread can be started, control falls out of the block and the finishing runs on
      // the calling thread, so the open still completes.
      log::error(kTarget, "user_data.open_thread_failed", "error", refused.what());
    }
  }
  finish_open(opened->stores, *opened->finish_gate);
  return {};
}

std::expected<engine::UserDataResponse, RequestError> UserDataHandle::handle(
    const engine::UserDataRequest& request) {
  engine::UserDataResponse response;
  switch (request.method_case()) {
    case engine::UserDataRequest::METHOD_NOT_SET:
      return std::unexpected(RequestError::refused("user-data request has no method"));
    case engine::UserDataRequest::kOpen: {
      if (auto opened = open(request.open()); !opened) return std::unexpected(opened.error());
      response.mutable_opened();
      return response;
    }
    case engine::UserDataRequest::kRecordUsage: {
      // Does not pass the finish gate, so recording usage does not wait here for an open still
      // finishing in the background.
      const auto open_stores = stores();
      if (!open_stores) return std::unexpected(RequestError::refused("user data is not open yet"));
      const engine::RecordUsage& usage = request.record_usage();
      if (usage.display_text().empty()) {
        return std::unexpected(RequestError::refused("usage without a display text"));
      }
      open_stores->frequency->record(usage.display_text(), usage.canonical_tl());
      response.mutable_usage_recorded();
      return response;
    }
    default: {
      // Loads the whole Opened, not just stores(), because the gate is needed too. A page request
      // sent right after a background open therefore waits here, or does the finishing itself.
      const Opened* opened = published_.load(std::memory_order_acquire);
      if (!opened) return std::unexpected(RequestError::refused("user data is not open yet"));
      finish_open(opened->stores, *opened->finish_gate);
      return handle_page(opened->stores, request);
    }
  }
}

std::expected<engine::UserDataResponse, RequestError> UserDataHandle::handle_page(
    const std::shared_ptr<stores::UserDataStores>& stores, const engine::UserDataRequest& request) {
  engine::UserDataResponse response;
  // Each method's reply goes into the result of the same tag.
  const auto answer =
      [&response](auto reply, auto* slot) -> std::expected<engine::UserDataResponse, RequestError> {
    // The mutable_ call in the argument list has already set the result tag by now; on an error
    // that response is abandoned and only the error goes back.
    if (!reply) return std::unexpected(std::move(reply.error()));
    *slot = std::move(*reply);
    return std::move(response);
  };
  switch (request.method_case()) {
    // handle() serves these two itself, so they arrive here only when handle_page() is called
    // directly.
    case engine::UserDataRequest::kOpen:
    case engine::UserDataRequest::kRecordUsage:
      return std::unexpected(RequestError::refused("not a page request"));
    case engine::UserDataRequest::kReset:
      return answer(requests::reset(*stores, request.reset()), response.mutable_reset());
    case engine::UserDataRequest::kExportBackup:
      return answer(requests::export_backup(*stores, request.export_backup()),
                    response.mutable_backup_exported());
    case engine::UserDataRequest::kImportBackup:
      return answer(requests::import_backup(*stores, request.import_backup()),
                    response.mutable_backup_imported());
    case engine::UserDataRequest::kListLearningRecords:
      return answer(requests::list_learning_records(*stores, request.list_learning_records()),
                    response.mutable_learning_records());
    case engine::UserDataRequest::kSetLearningRecordCount:
      return answer(
          requests::set_learning_record_count(*stores, request.set_learning_record_count()),
          response.mutable_learning_record_saved());
    case engine::UserDataRequest::kDeleteLearningRecord:
      return answer(requests::delete_learning_record(*stores, request.delete_learning_record()),
                    response.mutable_learning_record_deleted());
    case engine::UserDataRequest::kAddLearningRecordToCustomDictionary:
      return answer(requests::add_learning_record_to_custom_dictionary(
                        *stores, request.add_learning_record_to_custom_dictionary()),
                    response.mutable_learning_record_added_to_custom_dictionary());
    default:
      break;
  }
  // An empty answer means the method is not one of the custom dictionary's either, and falls
  // through to the response without a result.
  if (auto answered = requests::custom_dictionary_page(*stores->custom_dictionary, request)) {
    return std::move(*answered);
  }
  // Not served: no result set.
  return engine::UserDataResponse{};
}

bool UserDataHandle::drain(std::chrono::milliseconds limit) {
  const auto open_stores = stores();
  // With nothing open there are no writes to wait for, which counts as drained.
  return !open_stores || open_stores->drain(limit);
}

bool UserDataHandle::close_for_tests(std::chrono::milliseconds limit) {
  std::optional<Opened> closing;
  {
    std::lock_guard lock(creating_);
    if (!opened_) return true;
    // An open still finishing in the background would log into the next test.
    finish_open(opened_->stores, *opened_->finish_gate);
    // Unpublished before the move, so that stores() returns null rather than reading a moved-from
    // Opened.
    published_.store(nullptr, std::memory_order_release);
    closing = std::move(opened_);
    // Moving out of an optional leaves it engaged; without the reset the next open() would take
    // the emptied Opened for a built one.
    opened_.reset();
  }
  // The last holder of the stores waits for their workers to close the files.
  return closing->stores->drain(limit);
}

}  // namespace hoana::userdata::handle
