// Logging facade: leveled records with a module target, a dotted event name and key=value
// fields. No sink is installed by default; without one a record costs one atomic load and
// nothing is formatted.
#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace hoana::log {

enum class Level : std::uint8_t { Error = 0, Warn = 1, Info = 2, Debug = 3 };

struct Record {
  Level level = Level::Info;
  std::string target;
  std::string event;
  std::vector<std::pair<std::string, std::string>> fields;

  // "event key=value key=value", the form the diagnostics are read in.
  std::string text() const;
  // Value of the first field named key, or nullptr.
  const std::string* field(std::string_view key) const;
};

class Sink {
 public:
  virtual ~Sink() = default;
  // Called only for records at or above the sink's level; may run on any thread.
  virtual void write(const Record& record) = 0;
  virtual Level max_level() const { return Level::Debug; }
};

// Installs (or with nullptr removes) the process-wide sink.
void set_sink(std::shared_ptr<Sink> sink);

namespace detail {
extern std::atomic<int> g_max_level;  // -1 while no sink is installed
void dispatch(Record&& record);

inline std::string to_text(std::string_view v) { return std::string(v); }
inline std::string to_text(const char* v) { return v ? std::string(v) : std::string(); }
inline std::string to_text(const std::string& v) { return v; }
inline std::string to_text(bool v) { return v ? "true" : "false"; }
inline std::string to_text(char v) { return std::string(1, v); }
template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>)
std::string to_text(T v) {
  return std::to_string(v);
}
std::string to_text(double v);
template <typename E>
  requires std::is_enum_v<E>
std::string to_text(E v) {
  return std::to_string(static_cast<std::underlying_type_t<E>>(v));
}

inline void add_fields(Record&) {}
template <typename V, typename... Rest>
void add_fields(Record& r, std::string_view key, V&& value, Rest&&... rest) {
  r.fields.emplace_back(std::string(key), to_text(std::forward<V>(value)));
  add_fields(r, std::forward<Rest>(rest)...);
}
}  // namespace detail

inline bool enabled(Level level) {
  return static_cast<int>(level) <= detail::g_max_level.load(std::memory_order_relaxed);
}

// emit(level, "lexicon", "lexicon.install", "records", n, "ok", true): fields alternate key, value.
template <typename... KV>
void emit(Level level, std::string_view target, std::string_view event, KV&&... kv) {
  static_assert(sizeof...(KV) % 2 == 0, "fields come as key, value pairs");
  if (!enabled(level)) return;
  Record r;
  r.level = level;
  r.target = std::string(target);
  r.event = std::string(event);
  detail::add_fields(r, std::forward<KV>(kv)...);
  detail::dispatch(std::move(r));
}

template <typename... KV>
void error(std::string_view target, std::string_view event, KV&&... kv) {
  emit(Level::Error, target, event, std::forward<KV>(kv)...);
}
template <typename... KV>
void warn(std::string_view target, std::string_view event, KV&&... kv) {
  emit(Level::Warn, target, event, std::forward<KV>(kv)...);
}
template <typename... KV>
void info(std::string_view target, std::string_view event, KV&&... kv) {
  emit(Level::Info, target, event, std::forward<KV>(kv)...);
}
template <typename... KV>
void debug(std::string_view target, std::string_view event, KV&&... kv) {
  emit(Level::Debug, target, event, std::forward<KV>(kv)...);
}

// Test helper: captures every record while alive, restoring "no sink" afterwards.
class ScopedCapture {
 public:
  ScopedCapture();
  ~ScopedCapture();
  ScopedCapture(const ScopedCapture&) = delete;
  ScopedCapture& operator=(const ScopedCapture&) = delete;

  std::vector<Record> records() const;
  // Records whose event equals name.
  std::vector<Record> events(std::string_view name) const;

 private:
  class Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace hoana::log
