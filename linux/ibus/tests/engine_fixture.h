// Engine objects on a private bus over the real session layer: the test plays the daemon, types
// through an engine's own context on the serving thread, and reads the signals each call sent.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "linux/core/emit.h"
#include "linux/core/tests/session_fixture.h"
#include "linux/ibus/engine.h"
#include "linux/ibus/tests/bus_fixture.h"

namespace hoana::linux_ibus::testing {

class EngineOnBus : public linux_core::testing::SessionTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Serves `engines` engine objects at /org/freedesktop/IBus/Engine/1, 2, ... over a runtime
  // with `settings`; `wrap` may put a stand-in around the session runtime.
  void serve(const std::string& settings = R"({"displayLanguage": "en"})", int engines = 1,
             std::function<
                 std::shared_ptr<engine::SessionRuntime>(std::shared_ptr<engine::SessionRuntime>)>
                 wrap = {});

  // Runs `work` on the serving thread, where the engines' calls run, and waits for it.
  void on_server(const std::function<void()>& work);
  // Presses and releases each letter on engine `number`'s context; the last press's reply.
  linux_core::executor::KeyReply type_on(int number, std::string_view letters);
  bool composing(int number);

  // Calls `method` on engine `number` as the daemon; the signals it sent, one line each, or the
  // error's name.
  std::vector<std::string> engine_call(int number, const char* method,
                                       GVariant* parameters = nullptr);
  // Sends `effects` as engine `number` answers a call of the daemon; the signals heard.
  std::vector<std::string> apply_on(int number, std::vector<linux_core::executor::Emit> effects);
  // Writes ContentType; false when refused.
  bool write_content_type(int number, GVariant* value);

  engine::Engine& engine(int number) { return *engines_.at(number - 1); }
  static std::string path_of(int number);

 private:
  void drain();

  PrivateBus bus_;
  GMainContext* daemon_context_ = nullptr;
  Object<GDBusConnection> daemon_;
  guint subscription_ = 0;
  std::vector<std::string> heard_;

  GMainContext* server_context_ = nullptr;
  GMainLoop* server_loop_ = nullptr;
  std::thread server_;
  Object<GDBusConnection> connection_;
  std::vector<std::shared_ptr<engine::Engine>> engines_;
};

// The first `words` words of each line.
std::vector<std::string> heads(const std::vector<std::string>& lines, int words = 2);

}  // namespace hoana::linux_ibus::testing
