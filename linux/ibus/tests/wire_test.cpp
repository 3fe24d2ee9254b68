// The serialisable values byte for byte as D-Bus carries them, and as libibus reads and writes
// them.
#include "linux/ibus/wire.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <vector>

#include "linux/ibus/reuse.h"
#include "linux/ibus/tests/child_process.h"

namespace {

namespace wire = hoana::linux_ibus::wire;
using hoana::linux_ibus::glib::Variant;

// The numbers follow the shared head in the order type, value, start and end. The end counts
// characters, not bytes: 3 covers the whole of "tâi", which takes four bytes in UTF-8.
Variant underline(std::uint32_t end) {
  wire::Builder attribute = wire::serializable("IBusAttribute");
  for (std::uint32_t field : {1u, 1u, 0u, end}) wire::field_u32(attribute, field);
  // finish can be called on an rvalue alone, hence the move. It compares the tuple's type with
  // this signature and aborts the process on a mismatch, so a wrong field count or type stops the
  // whole test run.
  return std::move(attribute).finish("(sa{sv}uuuu)");
}

// The arguments follow the order of the struct's members, not the wire order, where the icon comes
// before the tooltip. Each string left out becomes empty, and an empty label, tooltip or symbol is
// sent as the shared empty text.
Variant property(std::string key, std::uint8_t type, std::string label, std::string tooltip = {},
                 std::string icon = {}, std::string symbol = {}, std::vector<Variant> subs = {}) {
  wire::Property p;
  p.key = std::move(key);
  p.type = type;
  p.label = std::move(label);
  p.tooltip = std::move(tooltip);
  p.icon = std::move(icon);
  p.symbol = std::move(symbol);
  p.sub_properties = std::move(subs);
  return wire::property(p);
}

// A menu with two children makes the property carry a filled nested list. The separator's empty
// label also takes the shared empty text, next to a sibling that has real label and tooltip texts.
Variant menu() {
  std::vector<Variant> items = {
      property("toggleTps", 0, "Switch", "Ctrl+Alt+P"),
      property("separator-1", 4, ""),
  };
  return property("InputMode", 3, "Tâi-lô · Pairing", "", "sowlan-tl-hanji", "台",
                  std::move(items));
}

// The page size is fixed at 9, so a table with no rows, cursor 0, hidden and with orientation 0
// has the same value as wire::hidden_table().
wire::LookupTable table(std::vector<std::string> candidates, std::vector<std::string> labels,
                        std::uint32_t cursor, bool visible, std::uint8_t orientation) {
  wire::LookupTable t;
  t.candidates = std::move(candidates);
  t.labels = std::move(labels);
  t.page_size = 9;
  t.cursor_position = cursor;
  t.cursor_visible = visible;
  t.orientation = orientation;
  return t;
}

// The cases in the order ibus_values.py writes them.
std::vector<Variant> cases() {
  // Tests pick cases by index and pair them with other lists by position, so a new or moved case
  // means changing the signatures, the expected lines, the indexes and the Python script together.
  // The one-element arrays are there because the builders take spans; the finished values hold
  // their own references and outlive them.
  const Variant attributes[] = {underline(3)};
  const Variant whole_menu[] = {menu()};
  return {
      wire::text(""),
      wire::text("tâi", attributes),
      wire::lookup_table(table({"食飯", "tsia̍h"}, {"1", " "}, 1, true, 1)),
      wire::lookup_table(table({}, {}, 0, false, 0)),
      property("about", 0, "About"),
      menu(),
      wire::prop_list(whole_menu),
  };
}

// A signal carrying `value` in its one variant argument, as GDBus puts it on the wire.
std::vector<unsigned char> signal_blob(const Variant& value) {
  GDBusMessage* message = g_dbus_message_new_signal("/org/freedesktop/IBus/Engine/1",
                                                    "org.freedesktop.IBus.Engine", "CommitText");
  // The "v" format boxes the value and takes a reference of its own, so the caller's Variant stays
  // valid. The new body tuple is floating and the message takes it over, which is why it is not
  // released here.
  g_dbus_message_set_body(message, g_variant_new("(v)", value.get()));
  gsize size = 0;
  guchar* bytes = g_dbus_message_to_blob(message, &size, G_DBUS_CAPABILITY_FLAGS_NONE, nullptr);
  // The bytes are copied into the vector before GLib's buffer is freed, so the result depends on
  // neither the buffer nor the message.
  std::vector<unsigned char> blob(bytes, bytes + size);
  g_free(bytes);
  g_object_unref(message);
  return blob;
}

std::string body_hex(const std::vector<unsigned char>& blob) {
  // The header says how long the body is; the body ends the message.
  std::uint32_t length = 0;
  // Bytes 4 to 7 of a D-Bus message hold the body length in the message's own byte order. GDBus
  // writes new messages in the host's order, so a plain copy reads it correctly; the expected
  // bytes in these tests are little-endian.
  std::memcpy(&length, blob.data() + 4, 4);
  std::ostringstream hex;
  // Counting back from the end skips the header, whose length varies with its fields and padding.
  // A blob of 200 bytes with a 45-byte body starts at index 155.
  for (std::size_t i = blob.size() - length; i < blob.size(); ++i) {
    static const char digits[] = "0123456789abcdef";
    // The high half of the byte comes first: 0xc3 gives digits[12] and digits[3], which is "c3".
    hex << digits[blob[i] >> 4] << digits[blob[i] & 15];
  }
  return hex.str();
}

Variant parsed_back(const std::vector<unsigned char>& blob) {
  // GLib's parser takes a pointer to non-const bytes, so it gets a copy and the caller's blob can
  // stay const.
  std::vector<unsigned char> copy = blob;
  GDBusMessage* message =
      g_dbus_message_new_from_blob(copy.data(), copy.size(), G_DBUS_CAPABILITY_FLAGS_NONE, nullptr);
  // A blob that GLib rejects gives an empty Variant, which the caller has to test before using it.
  if (message == nullptr) return {};
  GVariant* inner = nullptr;
  g_variant_get(g_dbus_message_get_body(message), "(v)", &inner);
  // The value got through "v" has its own reference, so it survives the release of the message it
  // came from.
  g_object_unref(message);
  Variant held(inner);
  // The Variant above holds a reference of its own, so the one g_variant_get handed out is given
  // back here.
  g_variant_unref(inner);
  return held;
}

// The expected bytes are laid out by field with spaces and line breaks, while body_hex writes
// none, so both characters are removed before comparing.
std::string strip_spaces(std::string text) {
  std::erase(text, ' ');
  std::erase(text, '\n');
  return text;
}

// The padding depends on the offset within the body. In the empty text, the inner signature ends
// at offset 57 and takes seven zero bytes to reach 64; in "tâi" the content is four bytes longer,
// so the signature ends at 61 and takes three.
TEST(IbusWire, BodiesMatchTheHandWorkedBytes) {
  // Worked out from the D-Bus marshalling rules: a variant's signature, the structure padded to
  // 8, every empty array still padded to its element's alignment.
  const std::string empty_text = strip_spaces(R"(
      0a 28 73 61 7b 73 76 7d 73 76 29 00  00 00 00 00
      08 00 00 00 49 42 75 73 54 65 78 74 00  00 00 00
      00 00 00 00  00 00 00 00
      00 00 00 00 00
      0a 28 73 61 7b 73 76 7d 61 76 29 00  00 00 00 00 00 00 00
      0c 00 00 00 49 42 75 73 41 74 74 72 4c 69 73 74 00  00 00 00
      00 00 00 00
      00 00 00 00)");
  // The list's length, 3c, is 60: 14 bytes of signature, 6 of padding, 18 for the type name, 2 of
  // padding, 4 for the empty dictionary and 16 for the four numbers. The padding between the
  // length and the first element would not count, but a variant is aligned to 1 and needs none.
  const std::string tai = strip_spaces(R"(
      0a 28 73 61 7b 73 76 7d 73 76 29 00  00 00 00 00
      08 00 00 00 49 42 75 73 54 65 78 74 00  00 00 00
      00 00 00 00  00 00 00 00
      04 00 00 00 74 c3 a2 69 00
      0a 28 73 61 7b 73 76 7d 61 76 29 00  00 00 00
      0c 00 00 00 49 42 75 73 41 74 74 72 4c 69 73 74 00  00 00 00
      00 00 00 00
      3c 00 00 00
      0c 28 73 61 7b 73 76 7d 75 75 75 75 29 00  00 00 00 00 00 00
      0d 00 00 00 49 42 75 73 41 74 74 72 69 62 75 74 65 00  00 00
      00 00 00 00
      01 00 00 00 01 00 00 00 00 00 00 00 03 00 00 00)");
  const auto all = cases();
  EXPECT_EQ(body_hex(signal_blob(all[0])), empty_text);
  EXPECT_EQ(body_hex(signal_blob(all[1])), tai);
}

// The signatures stand in the order of cases(), one for each. A value goes through GDBus's writer
// and parser and must come back equal, which covers the kinds that have no worked bytes above.
TEST(IbusWire, EveryKindParsesBackEqual) {
  const char* signatures[] = {"(sa{sv}sv)",        "(sa{sv}sv)",         "(sa{sv}uubbiavav)",
                              "(sa{sv}uubbiavav)", "(sa{sv}suvsvbbuvv)", "(sa{sv}suvsvbbuvv)",
                              "(sa{sv}av)"};
  const auto all = cases();
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(all[i].print());
    EXPECT_STREQ(g_variant_get_type_string(all[i].get()), signatures[i]);
    const Variant back = parsed_back(signal_blob(all[i]));
    // This has to be fatal, as g_variant_equal cannot be given the null that a failed parse
    // leaves.
    ASSERT_TRUE(back);
    EXPECT_TRUE(g_variant_equal(back.get(), all[i].get()));
  }
}

TEST(IbusWire, ListedTextsAreTheSingleTexts) {
  // A list's strings share one block: each text must carry exactly its own content (an inner NUL
  // ending it, as for a text built alone) and outlive the list that carried it.
  const std::vector<std::string> contents = {"食飯", "", std::string("tsia\0h", 6), "tsia̍h-pn̄g",
                                             "a"};
  // Declared outside the block so that the texts are still held after the list is released at its
  // end.
  std::vector<Variant> taken;
  {
    const Variant list = wire::text_array(contents);
    // Fatal, because asking GLib for a child past the end is an error.
    ASSERT_EQ(g_variant_n_children(list.get()), contents.size());
    for (gsize i = 0; i < contents.size(); ++i) {
      GVariant* boxed = g_variant_get_child_value(list.get(), i);
      GVariant* text = g_variant_get_variant(boxed);
      // The vector's Variant takes its own reference, so both references got in this round are
      // released, and from then on the text is kept alive by this vector and not by its box.
      taken.emplace_back(text);
      g_variant_unref(text);
      g_variant_unref(boxed);
    }
  }
  // The freed list's memory goes to other lists before the texts are read.
  for (int i = 0; i < 8; ++i) wire::text_array(std::vector<std::string>(20, "xxxxxxxxxxxxxxxx"));
  for (std::size_t i = 0; i < contents.size(); ++i) {
    SCOPED_TRACE(i);
    // The third content is six bytes with a NUL at index 4, and both ways of building it must give
    // "tsia". The list still has to step over all seven bytes of that row in its block, or the
    // rows after it would start in the wrong place.
    EXPECT_EQ(body_hex(signal_blob(taken[i])), body_hex(signal_blob(wire::text(contents[i]))));
  }
}

TEST(IbusWire, FieldsAreTheOnesTheDaemonExpects) {
  // The hide table keeps page size 9; the orientation travels as a signed integer.
  EXPECT_EQ(cases()[3].print(),
            "('IBusLookupTable', @a{sv} {}, uint32 9, uint32 0, false, false, 0, @av [], @av [])");
  // A property without sub-properties still carries an empty list.
  EXPECT_EQ(cases()[4].print(),
            "('IBusProperty', @a{sv} {}, 'about', uint32 0, <('IBusText', @a{sv} {}, 'About', "
            "<('IBusAttrList', @a{sv} {}, @av [])>)>, '', <('IBusText', @a{sv} {}, '', "
            "<('IBusAttrList', @a{sv} {}, @av [])>)>, true, true, uint32 0, "
            "<('IBusPropList', @a{sv} {}, @av [])>, <('IBusText', @a{sv} {}, '', "
            "<('IBusAttrList', @a{sv} {}, @av [])>)>)");
  // Texts without attributes share one list; each still owns its own text.
  const Variant a = wire::text("a"), b = wire::text("b");
  // Both texts exist before either is printed, so content written into something they share would
  // show up in the other one.
  EXPECT_EQ(a.print(), "('IBusText', @a{sv} {}, 'a', <('IBusAttrList', @a{sv} {}, @av [])>)");
  EXPECT_EQ(b.print(), "('IBusText', @a{sv} {}, 'b', <('IBusAttrList', @a{sv} {}, @av [])>)");
  // A view into a longer string takes only its own bytes.
  const std::string longer = "tâi-lô";
  // The first four bytes are t, the two bytes of â, and i. No terminator follows them in the
  // longer string, so the builder has to stop at the view's length.
  EXPECT_EQ(wire::text(std::string_view(longer).substr(0, 4)).print(),
            "('IBusText', @a{sv} {}, 'tâi', <('IBusAttrList', @a{sv} {}, @av [])>)");
}

TEST(IbusWire, ShownAndHiddenTables) {
  struct Case {
    std::vector<std::string> labels;
    std::uint32_t page_size;
    bool vertical;
    std::vector<std::string> sent;
    std::uint8_t orientation;
  };
  // With no labels at all, a page of 9 gets nine single spaces. In a given list just the empty
  // label turns into a space, and the list is not filled up to the page size: one label with page
  // size 5 stays one. A page size of 0 gives no labels.
  const Case tables[] = {
      {{}, 9, false, std::vector<std::string>(9, " "), 0},
      {{"1", "", "3"}, 3, true, {"1", " ", "3"}, 1},
      {{"a"}, 5, false, {"a"}, 0},
      {{}, 0, true, {}, 1},
  };
  for (const Case& c : tables) {
    SCOPED_TRACE(c.page_size);
    const wire::LookupTable t =
        wire::shown_table({"食飯", "tsia̍h"}, c.labels, c.page_size, 1, true, c.vertical);
    // The parentheses around the vector keep the macro from splitting its arguments at the comma
    // inside the braces.
    EXPECT_EQ(t.candidates, (std::vector<std::string>{"食飯", "tsia̍h"}));
    EXPECT_EQ(t.labels, c.sent);
    EXPECT_EQ(t.page_size, c.page_size);
    EXPECT_EQ(t.cursor_position, 1u);
    EXPECT_TRUE(t.cursor_visible);
    EXPECT_FALSE(t.wrap_around);
    EXPECT_EQ(t.orientation, c.orientation);
  }
  // The hidden table is the one whose bytes are checked above: page size 9, nothing else.
  EXPECT_TRUE(g_variant_equal(wire::lookup_table(wire::hidden_table()).get(), cases()[3].get()));
}

TEST(IbusWire, EachTableCarriesItsOwnLists) {
  // Lists equal to the previous table's are shared through the engine's kept values: each table
  // in turn must still carry exactly its own, whichever came before it.
  struct Case {
    std::vector<std::string> candidates;
    std::vector<std::string> labels;
    std::uint32_t cursor;
    const char* sent;
  };
  // The order matters, as each row meets what the rows before it left in the kept values. The
  // second changes just the cursor, the third just the candidates, the fourth brings the first
  // candidates back with new labels, and the last repeats the first after an empty table.
  const Case tables[] = {
      {{"食", "飯"}, {"1", "2"}, 0, "['食', '飯'] ['1', '2'] 0"},
      {{"食", "飯"}, {"1", "2"}, 1, "['食', '飯'] ['1', '2'] 1"},
      {{"食飯"}, {"1", "2"}, 0, "['食飯'] ['1', '2'] 0"},
      {{"食", "飯"}, {"a", "b"}, 1, "['食', '飯'] ['a', 'b'] 1"},
      {{"食", "飯", "tsia̍h"}, {"a", "b"}, 2, "['食', '飯', 'tsia̍h'] ['a', 'b'] 2"},
      {{}, {}, 0, "[] [] 0"},
      {{"食", "飯"}, {"1", "2"}, 0, "['食', '飯'] ['1', '2'] 0"},
  };
  const auto contents = [](GVariant* texts) {
    std::string listed = "[";
    for (gsize i = 0; i < g_variant_n_children(texts); ++i) {
      GVariant* boxed = g_variant_get_child_value(texts, i);
      GVariant* text = g_variant_get_variant(boxed);
      const gchar* content = nullptr;
      // Child 2 is the text's string, after the type name and the attachments. The "&s" format
      // lends a pointer into the text, so the content is copied into the result before the text is
      // released.
      g_variant_get_child(text, 2, "&s", &content);
      listed += std::string(i == 0 ? "'" : ", '") + content + "'";
      g_variant_unref(text);
      g_variant_unref(boxed);
    }
    return listed + "]";
  };
  // One engine's kept values across the whole run, as its keys would share them; each table is
  // also built cold, and both must be the same value.
  hoana::linux_ibus::reuse::KeptValues kept;
  // The kept values are declared outside the loop on purpose: a fresh set for each table would
  // leave nothing to share and this test would prove nothing.
  for (const Case& c : tables) {
    const auto shown = table(c.candidates, c.labels, c.cursor, true, 0);
    const Variant sent = wire::lookup_table(shown, &kept);
    // Without the second argument the table is built from nothing kept, which gives the value that
    // the shared one has to equal.
    EXPECT_TRUE(g_variant_equal(sent.get(), wire::lookup_table(shown).get()));
    // Counting from 0, the layout puts the page size at child 2, the cursor at 3, the two booleans
    // at 4 and 5, the orientation at 6, the candidates at 7 and the labels at 8.
    GVariant* candidates = g_variant_get_child_value(sent.get(), 7);
    GVariant* labels = g_variant_get_child_value(sent.get(), 8);
    guint32 cursor = 0;
    g_variant_get_child(sent.get(), 3, "u", &cursor);
    EXPECT_EQ(contents(candidates) + " " + contents(labels) + " " + std::to_string(cursor), c.sent);
    g_variant_unref(candidates);
    g_variant_unref(labels);
  }
}

// These tests compare the values with libibus itself, driven from Python. Where the interpreter or
// the IBus typelib is absent, SetUp skips and the test body does not run.
class IbusWireLibibus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
    // require_version raises an error when the typelib is absent, which ends Python with a
    // non-zero status and puts the reason on its error output.
    const auto probe = run({"-c", "import gi; gi.require_version('IBus', '1.0')"});
    if (probe.status != 0) GTEST_SKIP() << "no IBus typelib for python3-gi: " << probe.err;
  }
  static hoana::linux_ibus::testing::Outcome run(std::vector<std::string> args,
                                                 const std::string& input = {}) {
    args.insert(args.begin(), "/usr/bin/python3");
    // The UTF-8 locale lets Python read and write the Tâi-lô and Hanji strings on its standard
    // streams.
    return hoana::linux_ibus::testing::run(args, {"LANG=C.UTF-8"}, input);
  }
  // A newline at the end of the output adds no empty last line, so the number of lines equals the
  // number of values printed.
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // The path is joined by the preprocessor's neighbouring literals, so SOWLAN_SOURCE_DIR has to be
  // a string literal.
  const std::string script_ = SOWLAN_SOURCE_DIR "/linux/ibus/tests/ibus_values.py";
};

TEST_F(IbusWireLibibus, LibibusWritesWhatWeBuild) {
  const auto written = run({script_, "write"});
  ASSERT_EQ(written.status, 0) << written.err;
  const auto theirs = lines(written.out);
  const auto ours = cases();
  // The two lists are matched by position, so their lengths must agree before the loop indexes
  // both.
  ASSERT_EQ(theirs.size(), ours.size());
  for (std::size_t i = 0; i < ours.size(); ++i) {
    SCOPED_TRACE(theirs[i]);
    // No expected type is passed, so the type comes from the text itself; an empty container needs
    // its annotation there, as in "@av []".
    GVariant* parsed = g_variant_parse(nullptr, theirs[i].c_str(), nullptr, nullptr, nullptr);
    ASSERT_NE(parsed, nullptr);
    const Variant held(parsed);
    EXPECT_TRUE(g_variant_equal(held.get(), ours[i].get())) << ours[i].print();
  }
}

TEST_F(IbusWireLibibus, LibibusReadsTheFieldsWeSet) {
  std::string input;
  // Each value is one line in GVariant's text form, which the script reads in the order of
  // cases().
  for (const Variant& value : cases()) input += value.print() + "\n";
  const auto read = run({script_, "read"}, input);
  ASSERT_EQ(read.status, 0) << read.err;
  // The numbers in brackets after a text are its attributes, so [1,1,0,3] is underline(3) and []
  // means none. Sub-properties are listed by key alone, so the tooltip on toggleTps is not covered
  // here but by the comparison in the test above.
  const std::vector<std::string> expected = {
      "text ''[]",
      "text 'tâi'[1,1,0,3]",
      "table page=9 cursor=1 visible=True round=False orientation=1 "
      "cands='食飯'[],'tsia̍h'[] labels='1'[],' '[]",
      "table page=9 cursor=0 visible=False round=False orientation=0 cands= labels=",
      "prop key=about type=0 label='About'[] icon='' tooltip=''[] sensitive=True visible=True "
      "state=0 symbol=''[] subs=",
      "prop key=InputMode type=3 label='Tâi-lô · Pairing'[] icon='sowlan-tl-hanji' tooltip=''[] "
      "sensitive=True visible=True state=0 symbol='台'[] subs=toggleTps,separator-1",
      "props [prop key=InputMode type=3 label='Tâi-lô · Pairing'[] icon='sowlan-tl-hanji' "
      "tooltip=''[] sensitive=True visible=True state=0 symbol='台'[] "
      "subs=toggleTps,separator-1]",
  };
  // Comparing the whole lists also catches a missing or an extra line.
  EXPECT_EQ(lines(read.out), expected);
}

}  // namespace
