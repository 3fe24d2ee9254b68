/*
 * Routes records to one process-wide sink and supplies a sink that keeps them in memory. set_sink
 * publishes the sink together with its level, enabled reads only the level, and dispatch hands the
 * record over on the logging thread.
 */
#include "engine/log/log.h"

#include <cstdio>
#include <mutex>

namespace hoana::log {

namespace detail {
// -1 lies below every Level, so enabled is false until a sink is set.
std::atomic<int> g_max_level{-1};

namespace {
std::mutex g_sink_mutex;
std::shared_ptr<Sink> g_sink;
}  // namespace

void dispatch(Record&& record) {
  std::shared_ptr<Sink> sink;
  {
    std::lock_guard lock(g_sink_mutex);
    // Copying the pointer keeps the sink alive if another thread replaces it, and lets write run
    // without the lock, so a sink may itself log.
    sink = g_sink;
  }
  if (sink && record.level <= sink->max_level()) sink->write(record);
}

std::string to_text(double v) {
  // 17 significant digits let a double be read back exactly; 0.1 becomes 0.10000000000000001.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}
}  // namespace detail


void set_sink(std::shared_ptr<Sink> sink) {
  std::lock_guard lock(detail::g_sink_mutex);
  // The level is read before the move empties sink.
  int level = sink ? static_cast<int>(sink->max_level()) : -1;
  detail::g_sink = std::move(sink);
  detail::g_max_level.store(level, std::memory_order_relaxed);
}

std::string Record::text() const {
  std::string out = event;
  for (const auto& [k, v] : fields) {
    out += ' ';
    out += k;
    out += '=';
    out += v;
  }
  return out;
}

const std::string* Record::field(std::string_view key) const {
  for (const auto& [k, v] : fields)
    if (k == key) return &v;
  return nullptr;
}

class ScopedCapture::Impl final : public Sink {
 public:
  void write(const Record& record) override {
    std::lock_guard lock(mutex);
    records.push_back(record);
  }
  mutable std::mutex mutex;
  std::vector<Record> records;
};

ScopedCapture::ScopedCapture() : impl_(std::make_shared<Impl>()) { set_sink(impl_); }
ScopedCapture::~ScopedCapture() { set_sink(nullptr); }

std::vector<Record> ScopedCapture::records() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->records;
}

std::vector<Record> ScopedCapture::events(std::string_view name) const {
  std::vector<Record> out;
  std::lock_guard lock(impl_->mutex);
  for (const auto& r : impl_->records)
    if (r.event == name) out.push_back(r);
  return out;
}

}  // namespace hoana::log
