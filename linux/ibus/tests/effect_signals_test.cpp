// Effect lists as the daemon receives them on a private bus: which signals, in which order, with
// which arguments, and to whom.
#include "linux/ibus/effect_signals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "linux/ibus/tests/bus_fixture.h"

namespace {

using namespace hoana::linux_ibus::testing;
using namespace std::chrono_literals;
using hoana::linux_core::executor::Emit;
using hoana::linux_core::executor::LookupTableContent;
namespace emits = hoana::linux_core::executor::emits;
namespace engine = hoana::linux_ibus::engine;

constexpr char kPath[] = "/org/freedesktop/IBus/Engine/1";
// Sent after each list: once it arrives, everything the list sent has arrived.
constexpr char kSentinel[] = "Sentinel";

std::string text_of(GVariant* boxed) {
  GVariant* text = g_variant_get_variant(boxed);
  const gchar* content = nullptr;
  GVariant* attributes = nullptr;
  g_variant_get(text, "(&s@a{sv}&sv)", nullptr, nullptr, &content, &attributes);
  std::string shown = "'" + std::string(content) + "'";
  GVariant* list = nullptr;
  g_variant_get(attributes, "(&s@a{sv}@av)", nullptr, nullptr, &list);
  for (gsize i = 0; i < g_variant_n_children(list); ++i) {
    GVariant* boxed_attribute = g_variant_get_child_value(list, i);
    GVariant* attribute = g_variant_get_variant(boxed_attribute);
    g_variant_unref(boxed_attribute);
    guint32 type = 0, value = 0, start = 0, end = 0;
    g_variant_get(attribute, "(&s@a{sv}uuuu)", nullptr, nullptr, &type, &value, &start, &end);
    shown += " attr " + std::to_string(type) + "/" + std::to_string(value) + " " +
             std::to_string(start) + "-" + std::to_string(end);
    g_variant_unref(attribute);
  }
  g_variant_unref(list);
  g_variant_unref(attributes);
  g_variant_unref(text);
  return shown;
}

std::string texts_of(GVariant* array) {
  std::string shown = "[";
  for (gsize i = 0; i < g_variant_n_children(array); ++i) {
    GVariant* boxed = g_variant_get_child_value(array, i);
    shown += (i ? "," : "") + text_of(boxed);
    g_variant_unref(boxed);
  }
  g_variant_unref(array);
  return shown + "]";
}

// One line per signal, with the arguments a test looks at.
std::string describe(const char* member, GVariant* parameters) {
  const std::string name = member;
  if (name == "CommitText") {
    GVariant* text = g_variant_get_child_value(parameters, 0);
    std::string shown = "Commit " + text_of(text);
    g_variant_unref(text);
    return shown;
  }
  if (name == "UpdatePreeditText") {
    GVariant* text = nullptr;
    guint32 cursor = 0, mode = 0;
    gboolean visible = FALSE;
    g_variant_get(parameters, "(@vubu)", &text, &cursor, &visible, &mode);
    std::string shown = "Preedit " + text_of(text) + " cursor " + std::to_string(cursor) +
                        (visible ? " shown" : " hidden") + " mode " + std::to_string(mode);
    g_variant_unref(text);
    return shown;
  }
  if (name == "UpdateLookupTable") {
    GVariant* boxed = nullptr;
    gboolean visible = FALSE;
    g_variant_get(parameters, "(@vb)", &boxed, &visible);
    GVariant* table = g_variant_get_variant(boxed);
    guint32 page = 0, cursor = 0;
    gboolean cursor_visible = FALSE, round = FALSE;
    gint32 orientation = 0;
    GVariant* candidates = nullptr;
    GVariant* labels = nullptr;
    g_variant_get(table, "(&s@a{sv}uubbi@av@av)", nullptr, nullptr, &page, &cursor, &cursor_visible,
                  &round, &orientation, &candidates, &labels);
    std::string shown = std::string("Table") + (visible ? " shown" : " hidden") + " page " +
                        std::to_string(page) + " cursor " + std::to_string(cursor) +
                        (cursor_visible ? " marked" : " unmarked") + (round ? " round" : "") +
                        " orientation " + std::to_string(orientation) + " " + texts_of(candidates) +
                        " " + texts_of(labels);
    g_variant_unref(table);
    g_variant_unref(boxed);
    return shown;
  }
  if (name == "DeleteSurroundingText") {
    gint32 offset = 0;
    guint32 count = 0;
    g_variant_get(parameters, "(iu)", &offset, &count);
    return "Delete " + std::to_string(offset) + " " + std::to_string(count);
  }
  return name;
}

struct Heard {
  std::vector<std::string> signals;
  bool sentinel = false;
};

void on_signal(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar* member,
               GVariant* parameters, gpointer data) {
  auto* heard = static_cast<Heard*>(data);
  if (std::string(member) == kSentinel) {
    heard->sentinel = true;
    return;
  }
  heard->signals.push_back(std::string(path) == kPath ? describe(member, parameters)
                                                      : "elsewhere " + std::string(path));
}

class EffectSignals : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!bus_.missing().empty()) GTEST_SKIP() << bus_.missing();
    context_ = g_main_context_new();
    g_main_context_push_thread_default(context_);
    engine_ = bus_.connect();
    daemon_ = bus_.connect();
    bystander_ = bus_.connect();
    ASSERT_TRUE(engine_ && daemon_ && bystander_);
    const char* sender = g_dbus_connection_get_unique_name(engine_.get());
    for (auto [connection, heard] : {std::pair{daemon_.get(), &daemon_heard_},
                                     std::pair{bystander_.get(), &bystander_heard_}}) {
      // The bystander listens for everything the engine sends, as an eavesdropping client would.
      subscriptions_.push_back(
          {connection, g_dbus_connection_signal_subscribe(
                           connection, sender, nullptr, nullptr, nullptr, nullptr,
                           G_DBUS_SIGNAL_FLAGS_NONE, on_signal, heard, nullptr)});
    }
  }
  void TearDown() override {
    for (auto [connection, id] : subscriptions_)
      g_dbus_connection_signal_unsubscribe(connection, id);
    engine_ = {};
    daemon_ = {};
    bystander_ = {};
    if (context_) {
      while (g_main_context_iteration(context_, FALSE)) {
      }
      g_main_context_pop_thread_default(context_);
      g_main_context_unref(context_);
    }
  }

  // What the daemon heard of `effects`, in order.
  std::vector<std::string> send(const std::vector<Emit>& effects) {
    const engine::Emitter emitter(engine_.get(), kPath,
                                  g_dbus_connection_get_unique_name(daemon_.get()));
    daemon_heard_ = {};
    engine::apply_effects(emitter, effects);
    EXPECT_TRUE(emitter.send(kSentinel, nullptr));
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (!daemon_heard_.sentinel && std::chrono::steady_clock::now() < deadline)
      g_main_context_iteration(context_, FALSE);
    EXPECT_TRUE(daemon_heard_.sentinel);
    return daemon_heard_.signals;
  }

  PrivateBus bus_;
  GMainContext* context_ = nullptr;
  Object<GDBusConnection> engine_;
  Object<GDBusConnection> daemon_;
  Object<GDBusConnection> bystander_;
  Heard daemon_heard_;
  Heard bystander_heard_;
  std::vector<std::pair<GDBusConnection*, guint>> subscriptions_;
};

using Signals = std::vector<std::string>;

TEST_F(EffectSignals, EachEffectBecomesItsSignalInListOrder) {
  const Signals hidden_table = {"Table hidden page 9 cursor 0 unmarked orientation 0 [] []"};
  struct Case {
    const char* name;
    std::vector<Emit> effects;
    Signals expected;
  };
  const Case cases[] = {
      {"empty list", {}, {}},
      {"mode information only", {emits::ShowModeInfo{}}, {}},
      {"preedit, commit, hide",
       {emits::Preedit{"a", 1}, emits::Commit{"a"}, emits::HideTable{}},
       {"Preedit 'a' attr 1/1 0-1 cursor 1 shown mode 1", "Commit 'a'", hidden_table[0]}},
      {"hidden before committed",
       {emits::HidePreedit{}, emits::Commit{"tsa"}},
       {"Preedit '' cursor 0 hidden mode 1", "Commit 'tsa'"}},
      {"delete before commit",
       {emits::DeleteSurrounding{-1, 1}, emits::Commit{", "}},
       {"Delete -1 1", "Commit ', '"}},
      {"empty preedit still shown",
       {emits::Preedit{"", 0}},
       {"Preedit '' attr 1/1 0-0 cursor 0 shown mode 1"}},
      // Four bytes, three characters: the underline counts characters.
      {"underline in characters",
       {emits::Preedit{"\xC3\xAA"
                       "ab",
                       2}},
       {"Preedit '\xC3\xAA"
        "ab' attr 1/1 0-3 cursor 2 shown mode 1"}},
      {"labels padded",
       {emits::ShowTable{LookupTableContent{{"x", "y", "z"}, {"", "2", "3"}, 1, 9, true, true}}},
       {"Table shown page 9 cursor 1 marked orientation 1 ['x','y','z'] [' ','2','3']"}},
      {"guide without labels",
       {emits::ShowTable{LookupTableContent{{"g"}, {}, 0, 3, false, false}}},
       {"Table shown page 3 cursor 0 unmarked orientation 0 ['g'] [' ',' ',' ']"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(send(c.effects), c.expected);
  }
}

TEST_F(EffectSignals, OnlyTheCallerHearsThem) {
  EXPECT_EQ(send({emits::Commit{"secret"}}), Signals{"Commit 'secret'"});
  EXPECT_EQ(bystander_heard_.signals, Signals{});
}

TEST_F(EffectSignals, ARefusedSignalDoesNotStopTheRest) {
  // The connection gone: every send is refused, and the list still runs to its end.
  const engine::Emitter emitter(engine_.get(), kPath, ":1.999");
  g_dbus_connection_close_sync(engine_.get(), nullptr, nullptr);
  EXPECT_FALSE(emitter.send("CommitText", g_variant_new("(v)", g_variant_new_string("x"))));
  engine::apply_effects(emitter, std::vector<Emit>{emits::Commit{"a"}, emits::Preedit{"b", 1}});
}

}  // namespace
