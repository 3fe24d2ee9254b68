// A private dbus-daemon in a temp dir, the engine program or its objects served on it, and
// synchronous calls as the IBus daemon (or an intruder) would make them.
#pragma once

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "linux/ibus/glib_ref.h"
#include "linux/ibus/session_runtime.h"
#include "linux/ibus/tests/child_process.h"

namespace hoana::linux_ibus::testing {

using glib::Object;
using glib::Variant;

struct CallError {
  std::string name;
  std::string message;
};
using CallResult = std::expected<Variant, CallError>;

// How long a wait for a process, a bus name or a signal may take before the test gives up: it
// ends as soon as what it waits for happens, so it is sized for a loaded machine under ASan.
inline constexpr std::chrono::seconds kPatience{20};

inline constexpr char kSowlan[] = "org.freedesktop.IBus.Sowlan";
inline constexpr char kFactory[] = "/org/freedesktop/IBus/Factory";

// A call that waits at most two seconds; `parameters` may be floating.
CallResult call(GDBusConnection* connection, const char* destination, const char* path,
                const char* interface_name, const char* method, GVariant* parameters = nullptr);

class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();

  // Empty when the bus runs; else why the test must skip.
  const std::string& missing() const { return missing_; }
  const std::string& address() const { return address_; }
  const std::filesystem::path& dir() const { return dir_; }
  Object<GDBusConnection> connect() const;
  // Ends the bus daemon, as when the IBus daemon goes away.
  void stop();

 private:
  std::filesystem::path dir_;
  std::string missing_;
  std::string address_;
  std::unique_ptr<Background> daemon_;
};

// The Introspect answer at `path`; empty when the call failed.
std::string introspect(GDBusConnection* connection, const char* destination, const char* path);

// RequestName with `flags`; true when the bus answered at all.
bool request_name(GDBusConnection* connection, const char* name, guint32 flags);

// The unique name that owns `name`, or empty.
std::string owner_of(GDBusConnection* connection, const char* name);
// Waits, bounded, until `name` has an owner other than `not_this`; false when none came.
bool wait_for_owner(GDBusConnection* connection, const char* name,
                    const std::string& not_this = {});

// The built engine program on the bus, with its own HOME and XDG dirs.
class EngineProgram {
 public:
  EngineProgram(const PrivateBus& bus, const std::string& tag);
  Background& process() { return *process_; }
  std::string err() const;

 private:
  std::filesystem::path root_;
  std::unique_ptr<Background> process_;
};

// A private bus, a fake daemon that owned "org.freedesktop.IBus" before the program started,
// and the program serving; skipped without dbus-daemon.
class ProgramOnBus : public ::testing::Test {
 protected:
  void SetUp() override;

  PrivateBus bus_;
  Object<GDBusConnection> daemon_;
  std::unique_ptr<EngineProgram> program_;
};

// Ends `loop`, which runs `context` on another thread; the caller then joins that thread.
void quit_loop(GMainContext* context, GMainLoop* loop);

// The factory served in this process on a thread of its own, with the runtime the test gives.
class InProcessServer {
 public:
  InProcessServer(const PrivateBus& bus, std::shared_ptr<engine::SessionRuntime> runtime,
                  std::string daemon_owner);
  ~InProcessServer();
  GDBusConnection* connection() const { return connection_.get(); }
  const std::string& unique_name() const { return unique_name_; }

 private:
  Object<GDBusConnection> connection_;
  std::string unique_name_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
};

// Tokens from 1, and a record of every release.
class RecordingRuntime final : public engine::SessionRuntime {
 public:
  std::uint64_t take_token() override { return next_.fetch_add(1); }
  void release(std::uint64_t token) override {
    std::lock_guard hold(lock_);
    released_.push_back(token);
  }
  void drain() override {}
  std::vector<std::uint64_t> released() {
    std::lock_guard hold(lock_);
    return released_;
  }

 private:
  std::atomic<std::uint64_t> next_{1};
  std::mutex lock_;
  std::vector<std::uint64_t> released_;
};

// Seconds since the epoch in a path-friendly text, unique enough per test process.
std::string unique_tag();

}  // namespace hoana::linux_ibus::testing
