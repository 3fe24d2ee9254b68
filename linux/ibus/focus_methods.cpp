/*
 * Adapts D-Bus methods to the engine operations of engine_operations.h. Each method builds an
 * emitter from the invocation and the engine's kept state, runs one operation that may send
 * signals, and then returns an empty reply. The reply has to come last, because returning a value
 * hands the invocation over to GDBus and it must not be used afterwards.
 */
#include "linux/ibus/focus_methods.h"

#include "linux/ibus/effect_signals.h"
#include "linux/ibus/engine.h"
#include "linux/ibus/engine_operations.h"

namespace hoana::linux_ibus::engine::methods {

namespace {

using desktop_core::keys::navigation::CandidateNavigation;

void navigate_and_answer(Engine& engine, GDBusMethodInvocation* invocation,
                         CandidateNavigation direction) {
  // The emitter is a temporary that ends with this statement, so it is gone before the next line
  // gives up the invocation.
  navigate(engine, Emitter::for_call(invocation, &engine.kept()), direction);
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

}  // namespace

void register_menu(Engine& engine, GDBusMethodInvocation* invocation, GVariant*) {
  register_properties(engine, Emitter::for_call(invocation, &engine.kept()));
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

void end_session(Engine& engine, GDBusMethodInvocation* invocation, GVariant*) {
  // The qualifier picks the operation in the enclosing namespace, which takes an emitter, and not
  // this method of the same name.
  engine::end_session(engine, Emitter::for_call(invocation, &engine.kept()));
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

void page_up(Engine& engine, GDBusMethodInvocation* invocation, GVariant*) {
  navigate_and_answer(engine, invocation, CandidateNavigation::PageUp);
}

void page_down(Engine& engine, GDBusMethodInvocation* invocation, GVariant*) {
  navigate_and_answer(engine, invocation, CandidateNavigation::PageDown);
}

void cursor_up(Engine& engine, GDBusMethodInvocation* invocation, GVariant*) {
  navigate_and_answer(engine, invocation, CandidateNavigation::PreviousCandidate);
}

void cursor_down(Engine& engine, GDBusMethodInvocation* invocation, GVariant*) {
  navigate_and_answer(engine, invocation, CandidateNavigation::NextCandidate);
}

}  // namespace hoana::linux_ibus::engine::methods
