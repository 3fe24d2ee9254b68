// The process-wide user data: opened once from the first accepted open request, then shared
// by the typing path and the settings-side requests.
#pragma once

#include <atomic>
#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "engine/userdata/request_error.h"
#include "engine/userdata/stores.h"
#include "protos/userdata.pb.h"

namespace hoana::userdata::handle {

// Runs the finishing step of an open exactly once; later callers wait for it or pass.
using FinishGate = std::once_flag;

// The text as a path when it is absolute, else the refusal.
std::expected<std::filesystem::path, requests::RequestError> absolute(std::string_view text);

// Opens the four stores and waits for them, then logs which are ready; once, through the gate.
void finish_open(const std::shared_ptr<stores::UserDataStores>& stores, FinishGate& gate);

class UserDataHandle {
 public:
  // Never destroyed: the store workers are detached and outlive static destructors.
  static UserDataHandle& instance();

  std::expected<engine::UserDataResponse, requests::RequestError> handle(
      const engine::UserDataRequest& request);
  std::expected<void, requests::RequestError> open(const engine::OpenUserData& request);
  // The store set once an open request was accepted, else null; never waits.
  std::shared_ptr<stores::UserDataStores> stores() const;
  // Waits, bounded, for the writes still queued, so that a process that ends loses none.
  bool drain(std::chrono::milliseconds limit);
  // As in a new process: drains, then drops the store set, so that the next open may name
  // other paths. For tests, which run many sessions in one process; no request may be in
  // flight. False when the writes did not drain in time.
  bool close_for_tests(std::chrono::milliseconds limit);

  // The settings-side methods; a response without a result means the method is not served.
  std::expected<engine::UserDataResponse, requests::RequestError> handle_page(
      const std::shared_ptr<stores::UserDataStores>& stores,
      const engine::UserDataRequest& request);

  UserDataHandle() = default;
  UserDataHandle(const UserDataHandle&) = delete;
  UserDataHandle& operator=(const UserDataHandle&) = delete;

 private:
  struct Opened {
    paths::UserDataPaths paths;
    std::shared_ptr<stores::UserDataStores> stores;
    std::shared_ptr<FinishGate> finish_gate;
    bool journal_delete = false;
  };

  std::mutex creating_;
  std::optional<Opened> opened_;
  // Published once opened_ is built, so that stores() reads it without the lock.
  std::atomic<const Opened*> published_{nullptr};
};

}  // namespace hoana::userdata::handle
