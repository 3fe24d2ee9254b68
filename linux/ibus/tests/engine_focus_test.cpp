// Focus, reset, disable and the panel's buttons on engine objects over the real session layer.
#include <gtest/gtest.h>

#include <stdexcept>

#include "linux/ibus/tests/engine_fixture.h"

namespace hoana::linux_ibus::testing {
namespace {

namespace emits = linux_core::executor::emits;
using Signals = std::vector<std::string>;

// Compared as a whole line, so hiding must also send the cursor at 0 and both lists empty.
const std::string kHidden = "Table hidden page 9 cursor 0 unmarked orientation 0 [] []";
// One registration, then nine property updates with InputMode last; each entry is one signal, cut
// to its first two words by heads.
const Signals kMenu = {"Register InputMode",       "Property toggleRomanization",
                       "Property toggleTps",       "Property cycleCandidateDisplayMode",
                       "Property showTpsKeyboard", "Property separator-4",
                       "Property settings",        "Property separator-6",
                       "Property about",           "Property InputMode"};

// The session runtime whose next session call fails after `fail_again`, as a fault inside the
// shared core would.
class FailingOnce final : public engine::SessionRuntime {
 public:
  explicit FailingOnce(std::shared_ptr<engine::SessionRuntime> real) : real_(std::move(real)) {}
  std::uint64_t take_token() override { return real_->take_token(); }
  void release(std::uint64_t token) override { real_->release(token); }
  void drain() override {}
  // Sets the flag before throwing, so one call fails after each arming and the calls behind it
  // reach the real runtime.
  linux_core::runtime::Runtime* core() override {
    if (!failed_) {
      failed_ = true;
      throw std::logic_error("seam");
    }
    return real_->core();
  }
  void fail_again() { failed_ = false; }

 private:
  std::shared_ptr<engine::SessionRuntime> real_;
  // Starts disarmed, so calls reach the real runtime until fail_again.
  bool failed_ = true;
};

using EngineFocus = EngineOnBus;

// FocusIn comes twice in the list because a repeat must send the full menu again, not skip it as
// already sent.
TEST_F(EngineFocus, FocusInAndEnableSendTheMenuEveryTime) {
  serve();
  for (const char* method : {"FocusIn", "FocusIn", "Enable"}) {
    SCOPED_TRACE(method);
    EXPECT_EQ(heads(engine_call(1, method)), kMenu);
  }
  // FocusInId is not expected from a daemon that reads FocusId false; it answers and sends none.
  EXPECT_EQ(engine_call(1, "FocusInId", g_variant_new("(ss)", "/x", "client")), Signals{});
}

TEST_F(EngineFocus, FocusOutDropsTheCompositionAndHidesTheTable) {
  serve();
  ASSERT_TRUE(type_on(1, "tsiah").handled);
  for (const char* method : {"FocusOut", "FocusOutId"}) {
    SCOPED_TRACE(method);
    type_on(1, "tsiah");
    ASSERT_TRUE(composing(1));
    // Built anew for each call, as a floating variant is taken by the call it is passed to.
    const auto parameters = [&]() -> GVariant* {
      return std::string(method) == "FocusOutId" ? g_variant_new("(s)", "/x") : nullptr;
    };
    // No CommitText: what stays of a shown preedit is the daemon's to commit.
    EXPECT_EQ(engine_call(1, method, parameters()), Signals{kHidden});
    EXPECT_FALSE(composing(1));
    // The repeat finds neither a table nor a composition, so it sends nothing.
    EXPECT_EQ(engine_call(1, method, parameters()), Signals{});
  }
  // Letters of the dropped composition must not come out as a commit with the next key.
  const auto next = type_on(1, "a");
  for (const auto& effect : next.emits) EXPECT_FALSE(std::holds_alternative<emits::Commit>(effect));
}

TEST_F(EngineFocus, FocusOutLeavesAnotherContextsCompositionAlone) {
  serve(R"({"displayLanguage": "en"})", 2);
  type_on(2, "tsiah");
  // Engine 1 has typed nothing, so it has no table to hide, and the composition belongs to engine
  // 2's context.
  EXPECT_EQ(engine_call(1, "FocusOut"), Signals{});
  EXPECT_TRUE(composing(2));
}

TEST_F(EngineFocus, CapabilitiesAndThePasswordFlagOutliveFocusOut) {
  serve();
  // The second value sets all 32 bits, so a narrowed or masked copy would show.
  for (const guint32 caps : {32u, 4294967295u}) {
    EXPECT_EQ(engine_call(1, "SetCapabilities", g_variant_new("(u)", caps)), Signals{});
    type_on(1, "tsiah");
    engine_call(1, "FocusOut");
    on_server([&] { EXPECT_EQ(engine(1).session()->state().capabilities, caps); });
  }
  ASSERT_TRUE(write_content_type(1, g_variant_new("(uu)", 8u, 0u)));
  engine_call(1, "FocusOut");
  on_server([&] { EXPECT_TRUE(engine(1).session()->state().password_field); });
}

TEST_F(EngineFocus, ContentTypeDecidesWhetherLettersCompose) {
  serve();
  struct Case {
    guint32 purpose;
    guint32 hints;
    bool composes;
  };
  // Purposes 8 and 9 stop composing, while 10, right after them, does not; hints of 123 do not
  // change the outcome for 9.
  const Case cases[] = {{8, 0, false}, {9, 123, false}, {0, 0, true}, {10, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.purpose);
    ASSERT_TRUE(write_content_type(1, g_variant_new("(uu)", c.purpose, c.hints)));
    EXPECT_EQ(type_on(1, "a").handled, c.composes);
    EXPECT_EQ(composing(1), c.composes);
    // Ends the composition that a composing case leaves, so the next case starts without one.
    engine_call(1, "Reset");
  }
  // A refused shape leaves the flag as the last write set it.
  ASSERT_TRUE(write_content_type(1, g_variant_new("(uu)", 8u, 0u)));
  for (GVariant* wrong :
       {g_variant_new("(s)", "x"), g_variant_new("(u)", 0u), g_variant_new_string("x")}) {
    EXPECT_FALSE(write_content_type(1, wrong));
  }
  on_server([&] { EXPECT_TRUE(engine(1).session()->state().password_field); });
}

TEST_F(EngineFocus, TheIgnoredMembersChangeNothingAndSendNothing) {
  serve();
  // With a composition live, a member that wrongly hid or reset something would be noticed.
  type_on(1, "tsiah");
  // Already a variant, and the v in (vuu) boxes it once more.
  GVariant* empty_text = g_variant_new_variant(g_variant_new_string(""));
  struct Case {
    const char* method;
    GVariant* parameters;
  };
  const Case cases[] = {
      {"SetSurroundingText", g_variant_new("(vuu)", empty_text, 0u, 0u)},
      {"SetCursorLocation", g_variant_new("(iiii)", 1, 2, 3, 4)},
      {"PropertyShow", g_variant_new("(s)", "InputMode")},
      {"PropertyHide", g_variant_new("(s)", "InputMode")},
      {"CancelHandWriting", g_variant_new("(u)", 1u)},
      {"PanelExtensionReceived", g_variant_new("(v)", g_variant_new_string("x"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    EXPECT_EQ(engine_call(1, c.method, c.parameters), Signals{});
    EXPECT_TRUE(composing(1));
  }
}

TEST_F(EngineFocus, AStatusChangeRefreshesOnlyTheInputModeProperty) {
  serve(R"({"displayLanguage": "en", "inputMode": "tps"})");
  const Signals heard = apply_on(1, {emits::StatusChanged{}, emits::ShowModeInfo{}});
  // Two effects went in and one signal is expected; the assertion also guards the read of
  // heard[0].
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_TRUE(
      heard[0].starts_with("Property InputMode type 3 'Phonetic Symbols' tip '' icon "
                           "'sowlan-tps' symbol '\xE6\x96\xB9' {toggleRomanization "))
      << heard[0];
}

TEST_F(EngineFocus, AFailureInTheCoreSendsNothingAndTheNextCallWorks) {
  std::shared_ptr<FailingOnce> failing;
  // serve runs the wrapper on this thread before it starts the other one, so failing is set once
  // serve returns.
  serve(R"({"displayLanguage": "en"})", 1, [&](std::shared_ptr<engine::SessionRuntime> real) {
    failing = std::make_shared<FailingOnce>(std::move(real));
    return failing;
  });
  type_on(1, "tsiah");
  for (const char* method : {"FocusIn", "FocusOut", "PageDown", "Reset"}) {
    SCOPED_TRACE(method);
    // Armed on the serving thread, where core() uses the flag, as the flag has no lock.
    on_server([&] { failing->fail_again(); });
    // An empty list rules out an error line too: the fault is absorbed and the call gets a normal
    // reply.
    EXPECT_EQ(engine_call(1, method), Signals{});
  }
  EXPECT_EQ(heads(engine_call(1, "FocusIn")), kMenu);
  // The table from the typing at the start is still there to hide, so the four failed calls did
  // not lose it.
  EXPECT_EQ(engine_call(1, "Reset"), Signals{kHidden});
}

using EngineReset = EngineOnBus;

TEST_F(EngineReset, ResetAndDisableDropTheCompositionWithoutACommit) {
  serve();
  for (const char* method : {"Reset", "Disable"}) {
    SCOPED_TRACE(method);
    type_on(1, "tsiah");
    EXPECT_EQ(engine_call(1, method), Signals{kHidden});
    EXPECT_FALSE(composing(1));
    EXPECT_EQ(engine_call(1, method), Signals{});
  }
}

TEST_F(EngineReset, ResetLeavesAnotherContextsCompositionAlone) {
  serve(R"({"displayLanguage": "en"})", 2);
  type_on(1, "tsiah");
  type_on(2, "tsiah");
  // Engine 2 typed last and owns the composition; engine 1's table still goes.
  EXPECT_EQ(engine_call(1, "Reset"), Signals{kHidden});
  EXPECT_TRUE(composing(2));
}

TEST_F(EngineReset, ThePanelButtonsMoveTheShownTable) {
  serve();
  for (const char* method : {"PageUp", "PageDown", "CursorUp", "CursorDown"}) {
    SCOPED_TRACE(method);
    // With no table shown, the buttons have nothing to move and send nothing.
    EXPECT_EQ(engine_call(1, method), Signals{});
  }
  type_on(1, "tsiah");
  struct Case {
    const char* method;
    const char* shown;
  };
  // Traced from cursor 0: down to 1, down to 2, up to 1, a page of 9 down to 10, a page up back to
  // 1.
  const Case cases[] = {{"CursorDown", "cursor 1"},
                        {"CursorDown", "cursor 2"},
                        {"CursorUp", "cursor 1"},
                        {"PageDown", "cursor 10"},
                        {"PageUp", "cursor 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    const Signals signals = engine_call(1, c.method);
    ASSERT_EQ(signals.size(), 1u);
    // Six words reach as far as the cursor's number, as in "Table shown page 9 cursor 10".
    EXPECT_EQ(heads(signals, 6)[0], std::string("Table shown page 9 ") + c.shown);
  }
}

}  // namespace
}  // namespace hoana::linux_ibus::testing
