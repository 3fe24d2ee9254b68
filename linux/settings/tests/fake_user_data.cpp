/*
 * Answers the engine's requests from memory, so that pages can be tested without the real service.
 * A request enters through `answer`, which locks the shared state and then lists records, replies
 * with an empty message or treats the request as a write that may have to wait. FakeUserData
 * installs that function in the bridge and sets the state from the test's side. Its destructor
 * releases waiting writes and restores the previous entry.
 */
#include "linux/settings/tests/fake_user_data.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "protos/envelope.pb.h"

namespace hoana::linux_settings::testing {
namespace {

namespace proto = hoana::engine;

struct Shared {
  std::mutex mutex;
  std::condition_variable released;
  std::vector<proto::LearningRecord> records;
  bool held = false;
  bool silent = false;
  int lists = 0;
  int writes = 0;
};

// `answer` is a free function without a context argument, so it finds its state in this single
// static object. All FakeUserData objects share it, so just one should be alive at a time.
Shared& shared() {
  static Shared state;
  return state;
}

bool matches(const proto::LearningRecord& record, const proto::ListLearningRecords& list) {
  if (record.kind() != list.kind()) return false;
  return list.filter().empty() || record.text().find(list.filter()) != std::string::npos ||
         record.tl().find(list.filter()) != std::string::npos;
}

void list_records(Shared& s, const proto::ListLearningRecords& list, proto::LearningRecords& out) {
  std::vector<proto::LearningRecord> matching;
  std::uint32_t total = 0;
  for (const auto& record : s.records) {
    // Counted before the text filter, so the page can show "1 / 3": one match among three records
    // of the kind.
    if (record.kind() == list.kind()) ++total;
    if (matches(record, list)) matching.push_back(record);
  }
  // At least 1, because the limit is a divisor below. With 21 matches and limit 10, offset 30
  // becomes 20 / 10 * 10 = 20; with 20 matches, offset 20 becomes 19 / 10 * 10 = 10, a full last
  // page and not an empty one.
  const auto limit = std::max<std::uint32_t>(1, list.limit());
  std::uint32_t offset = list.offset();
  const auto count = static_cast<std::uint32_t>(matching.size());
  // An offset past the end goes back to the start of the last page.
  if (offset >= count) offset = count == 0 ? 0 : (count - 1) / limit * limit;
  for (std::uint32_t i = offset; i < count && i < offset + limit; ++i) {
    *out.add_records() = matching[i];
  }
  out.set_total(total);
  out.set_matching_total(count);
  // The offset really used, which can differ from the requested one after the correction above.
  out.set_offset(offset);
}

void write(Shared& s, const proto::UserDataRequest& request, proto::UserDataResponse& out) {
  auto find = [&](std::int64_t id) {
    return std::ranges::find_if(s.records, [&](const auto& r) { return r.id() == id; });
  };
  switch (request.method_case()) {
    case proto::UserDataRequest::kSetLearningRecordCount: {
      // Created even when the id is unknown; the reply then says saved but carries no record.
      auto* saved = out.mutable_learning_record_saved();
      if (auto it = find(request.set_learning_record_count().record().id());
          it != s.records.end()) {
        it->set_count(request.set_learning_record_count().count());
        *saved->mutable_record() = *it;
      }
      break;
    }
    case proto::UserDataRequest::kDeleteLearningRecord: {
      auto it = find(request.delete_learning_record().record().id());
      // Set before the erase, which invalidates the iterator.
      out.mutable_learning_record_deleted()->set_removed(it != s.records.end());
      if (it != s.records.end()) s.records.erase(it);
      break;
    }
    case proto::UserDataRequest::kAddLearningRecordToCustomDictionary:
      out.mutable_learning_record_added_to_custom_dictionary();
      break;
    case proto::UserDataRequest::kReset:
      s.records.clear();
      out.mutable_reset();
      break;
    default:
      break;
  }
}

std::string answer(std::string_view bytes) {
  Shared& s = shared();
  proto::Request request;
  request.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
  std::unique_lock lock(s.mutex);
  // Returns before anything is counted, so `lists` and `writes` stay unchanged while the engine is
  // silent.
  if (s.silent) return {};
  proto::Response response;
  response.set_id(request.id());
  const proto::UserDataRequest& method = request.user_data();
  if (method.has_list_learning_records()) {
    ++s.lists;
    list_records(s, method.list_learning_records(),
                 *response.mutable_user_data()->mutable_learning_records());
  } else if (method.has_open()) {
    response.mutable_user_data()->mutable_opened();
  } else if (method.has_list_custom_entries()) {
    // The custom dictionary page lists its words too; there are none here.
    response.mutable_user_data()->mutable_custom_entries();
  } else {
    // Counted before the wait, so a test can see that a write has arrived while it is still held.
    // The wait gives up the mutex, so list requests and the test's own calls go on meanwhile, and
    // records change only after the release.
    ++s.writes;
    s.released.wait(lock, [&] { return !s.held; });
    // Requests outside the user-data service are counted and held as well, but their answer has
    // nothing besides the id.
    if (request.has_user_data()) write(s, method, *response.mutable_user_data());
  }
  return response.SerializeAsString();
}

}  // namespace

// The state outlives the object, so what an earlier test left is cleared before the bridge gets
// the new entry.
FakeUserData::FakeUserData() {
  Shared& s = shared();
  std::lock_guard lock(s.mutex);
  s.records.clear();
  s.held = false;
  s.silent = false;
  s.lists = 0;
  s.writes = 0;
  previous_ = desktop_core::engine::bridge::set_entry(&answer);
}

// Releases first, or a worker thread waiting inside `answer` would never return.
FakeUserData::~FakeUserData() {
  release_writes();
  desktop_core::engine::bridge::set_entry(previous_);
}

void FakeUserData::set_records(std::vector<hoana::engine::LearningRecord> records) {
  std::lock_guard lock(shared().mutex);
  shared().records = std::move(records);
}

std::vector<hoana::engine::LearningRecord> FakeUserData::records() const {
  std::lock_guard lock(shared().mutex);
  return shared().records;
}

void FakeUserData::hold_writes() {
  std::lock_guard lock(shared().mutex);
  shared().held = true;
}

void FakeUserData::release_writes() {
  {
    std::lock_guard lock(shared().mutex);
    shared().held = false;
  }
  // Several writes can be waiting, so all are woken. The flag was changed under the mutex, so a
  // thread about to wait cannot miss it.
  shared().released.notify_all();
}

void FakeUserData::answer_nothing(bool silent) {
  std::lock_guard lock(shared().mutex);
  shared().silent = silent;
}

int FakeUserData::lists() const {
  std::lock_guard lock(shared().mutex);
  return shared().lists;
}

int FakeUserData::writes() const {
  std::lock_guard lock(shared().mutex);
  return shared().writes;
}

}  // namespace hoana::linux_settings::testing
