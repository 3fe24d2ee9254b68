// A typing sequence's signals byte for byte as they leave the socket, against bodies recorded in
// tests/fixtures: however the values are built, the daemon must receive the same bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "linux/ibus/effect_signals.h"
#include "linux/ibus/tests/signal_text.h"
#include "linux/ibus/tests/socket_connection.h"

namespace {

using hoana::linux_core::executor::Emit;
using hoana::linux_core::executor::LookupTableContent;
namespace emits = hoana::linux_core::executor::emits;
namespace engine = hoana::linux_ibus::engine;

constexpr char kPath[] = "/org/freedesktop/IBus/Engine/1";

// A connection already past the handshake, whose far end the test reads the raw bytes from.
class SocketPeer {
 public:
  SocketPeer() {
    const auto made = hoana::linux_ibus::testing::socket_connection();
    connection_ = made.connection;
    far_ = made.far;
  }
  ~SocketPeer() {
    if (connection_ != nullptr) {
      g_dbus_connection_close_sync(connection_, nullptr, nullptr);
      g_object_unref(connection_);
    }
    if (far_ >= 0) ::close(far_);
  }

  GDBusConnection* connection() const { return connection_; }

  // "Member signature body-hex" for each message written so far, in order.
  std::vector<std::string> written() {
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
    ::fcntl(far_, F_SETFL, O_NONBLOCK);
    char buffer[65536];
    for (ssize_t got; (got = ::read(far_, buffer, sizeof buffer)) > 0;)
      bytes_.insert(bytes_.end(), buffer, buffer + got);
    std::vector<std::string> messages;
    std::size_t at = 0;
    while (bytes_.size() - at >= 16) {
      const gssize size = g_dbus_message_bytes_needed(bytes_.data() + at, 16, nullptr);
      if (size <= 0 || bytes_.size() - at < static_cast<std::size_t>(size)) break;
      messages.push_back(line(bytes_.data() + at, static_cast<std::size_t>(size)));
      at += size;
    }
    bytes_.erase(bytes_.begin(), bytes_.begin() + at);
    return messages;
  }

 private:
  static std::string line(guchar* blob, std::size_t size) {
    GDBusMessage* message =
        g_dbus_message_new_from_blob(blob, size, G_DBUS_CAPABILITY_FLAGS_NONE, nullptr);
    if (message == nullptr) return "unreadable";
    std::string described = std::string(g_dbus_message_get_member(message)) + " " +
                            g_dbus_message_get_signature(message) + " ";
    g_object_unref(message);
    // The body ends the message; the header says how long it is (little-endian here).
    std::uint32_t length = 0;
    for (int i = 3; i >= 0; --i) length = length << 8 | blob[4 + i];
    static const char digits[] = "0123456789abcdef";
    for (std::size_t i = size - length; i < size; ++i) {
      described += digits[blob[i] >> 4];
      described += digits[blob[i] & 15];
    }
    return described;
  }

  GDBusConnection* connection_ = nullptr;
  int far_ = -1;
  std::vector<guchar> bytes_;
};

std::vector<std::string> recorded(const char* name) {
  std::ifstream file(std::string(SOWLAN_IBUS_TEST_FIXTURES) + "/" + name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.front() != '#') lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> numbered(const std::vector<const char*>& stems, int from, int count) {
  std::vector<std::string> candidates;
  for (int i = from; i < from + count; ++i)
    candidates.push_back(stems[i % stems.size()] + std::to_string(i));
  return candidates;
}

TEST(SignalBytes, TypingKeepsTheRecordedBytes) {
  SocketPeer peer;
  ASSERT_NE(peer.connection(), nullptr);
  // Through an engine's kept values, so the lists and signals reused from key to key are in
  // the bytes compared.
  hoana::linux_ibus::reuse::KeptValues kept;
  const engine::Emitter emitter(peer.connection(), kPath, "", &kept);
  const std::vector<std::string> labels = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  const std::vector<const char*> stems = {"食飯", "tsia̍h-pn̄g", "食", "才"};
  // The second table shares half its rows with the first, some moved; the third only moves
  // the cursor; the fourth has an empty label, no cursor and a vertical layout.
  std::vector<std::string> second = numbered(stems, 10, 20);
  std::swap(second[0], second[7]);
  const std::vector<Emit> keys[] = {
      {emits::Preedit{"tsia̍hpn̄g", 10},
       emits::ShowTable{LookupTableContent{numbered(stems, 0, 20), labels, 0, 9, true, false}}},
      {emits::Preedit{"tsia̍hpn̄g t", 12},
       emits::ShowTable{LookupTableContent{second, labels, 0, 9, true, false}}},
      {emits::ShowTable{LookupTableContent{second, labels, 5, 9, true, false}}},
      {emits::ShowTable{LookupTableContent{{"食", "", "飯"}, {"", "2"}, 0, 2, false, true}}},
      {emits::HidePreedit{}, emits::Commit{"食飯"}, emits::HideTable{}},
  };
  std::vector<std::string> sent;
  for (const auto& effects : keys) {
    engine::apply_effects(emitter, effects);
    for (std::string& message : peer.written()) sent.push_back(std::move(message));
  }
  const std::vector<std::string> expected = recorded("typing_signals.txt");
  ASSERT_EQ(sent.size(), expected.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sent[i], expected[i]);
  }
}

TEST(SignalBytes, EachPreeditCarriesAnUnderlineOfItsOwnLength) {
  // Underlines of the lengths met so far are kept; the longest preedits get theirs afresh. Each
  // length, met first or again, must still cover exactly its own text.
  std::vector<std::size_t> lengths;
  for (std::size_t length = 0; length <= 130; ++length) lengths.push_back(length);
  lengths.insert(lengths.end(), lengths.rbegin(), lengths.rend());
  lengths.push_back(300);
  hoana::linux_ibus::reuse::KeptValues kept;
  for (std::size_t length : lengths) {
    SCOPED_TRACE(length);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += i % 2 ? "a" : "\xC3\xA2";
    const auto body = engine::preedit_arguments(engine::preedit_text(text, &kept), 0, true);
    EXPECT_EQ(
        hoana::linux_ibus::testing::describe("UpdatePreeditText", body.get()),
        "Preedit '" + text + "' attr 1/1 0-" + std::to_string(length) + " cursor 0 shown mode 1");
    // The same value as one built cold.
    const auto cold = engine::preedit_arguments(engine::preedit_text(text), 0, true);
    EXPECT_TRUE(g_variant_equal(body.get(), cold.get()));
  }
}

}  // namespace
