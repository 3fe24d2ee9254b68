// One engine object served on one end of a peer-to-peer D-Bus connection pair, with the session
// layer's real runtime over temp user directories and the build tree's dictionaries; the other
// end calls it as the daemon would and records every message it receives, in wire order.
#pragma once

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "linux/core/context_session.h"
#include "linux/core/runtime.h"
#include "linux/ibus/engine.h"
#include "linux/ibus/glib_ref.h"
#include "linux/ibus/key_lane.h"
#include "linux/ibus/tests/bus_fixture.h"

namespace hoana::linux_ibus::testing {

class EnginePeerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the settings file (the values object) and starts serving; English by default. With
  // `lane`, keys may be answered on the key lane, as the program answers them.
  void serve(const std::string& values = R"({"displayLanguage": "en"})", bool lane = false);

  // An engine-interface call; `parameters` may be floating.
  CallResult call(const char* method, GVariant* parameters = nullptr);
  CallResult set_content_type(std::uint32_t purpose, std::uint32_t hints);
  // ProcessKeyEvent for a press; its handled flag, false on an error.
  bool press(std::uint32_t keyval, std::uint32_t keycode = 0, std::uint32_t state = 0);
  // Presses and releases each character.
  void type(std::string_view letters);

  // Every message received since the last take: signals as `describe` gives them, method
  // returns as "Reply" and their body, errors as "Error" and their name.
  std::vector<std::string> take_heard();
  // Runs `work` on the serving thread, where the engine lives, and waits for it.
  void on_engine(const std::function<void(engine::Engine&)>& work);
  // Keeps the serving thread busy until the returned function is called: calls that need its
  // main context wait, and only the key lane answers.
  std::function<void()> hold_serving_thread();
  // The settings file as it is now.
  std::string settings_text() const;

  std::filesystem::path root_;
  std::shared_ptr<linux_core::runtime::Runtime> runtime_;
  std::shared_ptr<engine::Engine> engine_;
  glib::Object<GDBusConnection> client_;
  std::shared_ptr<key_lane::KeyLane> lane_;
  // The road the served engine's keys take; a test may put another in before serve().
  engine::KeyRoad key_road_ = &linux_core::session::press;
  static constexpr char kPath[] = "/org/freedesktop/IBus/Engine/1";

 private:
  static GDBusMessage* filter(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                              gpointer self);

  glib::Object<GDBusConnection> server_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
  guint filter_ = 0;
  std::mutex heard_lock_;
  std::vector<std::string> heard_;
};

}  // namespace hoana::linux_ibus::testing
