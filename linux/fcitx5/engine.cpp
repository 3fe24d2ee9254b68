/*
 * Carries Fcitx5's calls to the State of the input context concerned and to the one runtime. The
 * constructor registers the property factory that ties a State to its context, then builds the
 * menu; keys go to that State, activation refreshes the menu, and reset and deactivation end the
 * session and empty the panel. The mode texts come from the runtime, not from a context, so they
 * do not depend on which context asks.
 */
#include "linux/fcitx5/engine.h"

#include <fcitx/inputcontextmanager.h>
#include <fcitx/inputpanel.h>
#include <fcitx/userinterface.h>
#include <fcitx/userinterfacemanager.h>

#include "linux/fcitx5/contain.h"
#include "linux/ffi/hoana.h"

namespace fcitx::hoana {
namespace {

// A mode string of the C interface as Fcitx5 text; the empty text when there is none.
std::string take_string(char* text) {
  if (text == nullptr) return {};
  // Copied before the C string is released; the null test comes first because a std::string cannot
  // be built from null.
  std::string copy(text);
  hoana_string_free(text);
  return copy;
}

}  // namespace

Engine::Engine(Instance* instance) : Engine(instance, hoana_runtime_new()) {}

Engine::Engine(Instance* instance, HoanaRuntime* runtime)
    : instance_(instance),
      runtime_(runtime),
      factory_([this](InputContext& inputContext) { return new State(this, &inputContext); }) {
  instance_->inputContextManager().registerProperty(kStateName, &factory_);
  buildMenu();
}

Engine::~Engine() {
  auto& ui = instance_->userInterfaceManager();
  // The actions go before the factory: their handlers capture this engine and look up states
  // through factory_.
  for (auto& record : menuActions_) ui.unregisterAction(record.action.get());
  menuActions_.clear();
  // The remaining states free their handles here, while the runtime handle still exists.
  factory_.unregister();
  hoana_runtime_free(runtime_);
  config_.reset();
}

// Null unless buildMenu met an entry with the id "settings".
const Configuration* Engine::getConfig() const { return config_.get(); }

void Engine::setSubConfig(const std::string& path, const RawConfig&) {
  contained([&path] {
    if (path == "settings") hoana_open_settings();
  });
}

void Engine::keyEvent(const InputMethodEntry&, KeyEvent& keyEvent) {
  // A failure leaves the event as it is, so the key reaches the application.
  contained([this, &keyEvent] {
    State* found = state(*keyEvent.inputContext());
    if (found != nullptr) found->keyEvent(keyEvent);
  });
}

void Engine::activate(const InputMethodEntry&, InputContextEvent& event) {
  contained([this, &event] { refreshMenu(*event.inputContext()); });
}

void Engine::reset(const InputMethodEntry&, InputContextEvent& event) {
  contained([this, &event] { resetContext(*event.inputContext()); });
}

void Engine::deactivate(const InputMethodEntry&, InputContextEvent& event) {
  contained([this, &event] {
    InputContext& inputContext = *event.inputContext();
    // What the application shows as preedit stays when the user changes input method.
    if (event.type() == EventType::InputContextSwitchInputMethod) {
      // Read and committed before resetContext, which empties the panel holding this text. Other
      // kinds of deactivation skip the commit and only reset.
      const std::string text = inputContext.inputPanel().clientPreedit().toStringForCommit();
      if (!text.empty()) inputContext.commitString(text);
    }
    resetContext(inputContext);
  });
}

// Ends the session first, then empties the panel, and only then sends the preedit and the panel
// out, so the client receives the cleared content. The panel is cleared even for a context without
// a state.
void Engine::resetContext(InputContext& inputContext) {
  State* found = state(inputContext);
  if (found != nullptr) found->endSession();
  inputContext.inputPanel().reset();
  inputContext.updatePreedit();
  inputContext.updateUserInterface(UserInterfaceComponent::InputPanel, false);
}

// A null string from the runtime and an exception both end as the empty text.
std::string Engine::subMode(const InputMethodEntry&, InputContext&) {
  return contained(std::string(),
                   [this] { return take_string(hoana_runtime_mode_label(runtime_)); });
}

std::string Engine::subModeLabelImpl(const InputMethodEntry&, InputContext&) {
  return contained(std::string(),
                   [this] { return take_string(hoana_runtime_mode_symbol(runtime_)); });
}

std::string Engine::subModeIconImpl(const InputMethodEntry&, InputContext&) {
  return contained(std::string(),
                   [this] { return take_string(hoana_runtime_mode_icon(runtime_)); });
}

}  // namespace fcitx::hoana
