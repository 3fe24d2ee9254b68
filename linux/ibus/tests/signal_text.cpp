/*
 * Turns the bodies of the engine's signals into single lines that tests can compare. describe()
 * chooses by signal name how to unpack the body and hands the IBus objects inside to text_of() and
 * property_of(), which calls itself for the rows of a menu. Both expect a value still boxed in a
 * variant and leave the caller's reference alone, whereas texts_of() releases the array it is
 * given. The format strings spell out the exact serialized layouts, so a change in a layout must
 * be followed here.
 */
#include "linux/ibus/tests/signal_text.h"

namespace hoana::linux_ibus::testing {

std::string text_of(GVariant* boxed) {
  GVariant* text = g_variant_get_variant(boxed);
  const gchar* content = nullptr;
  GVariant* attributes = nullptr;
  // The nulls skip the type name and attachments. "&s" borrows from text, so content is valid only
  // while text is held; "v" hands back the attribute list already unboxed, with a reference to
  // release.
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
    // Type, value and range: an attribute 1 with value 1 over the whole of "abc" gives 'abc' attr
    // 1/1 0-3.
    shown += " attr " + std::to_string(type) + "/" + std::to_string(value) + " " +
             std::to_string(start) + "-" + std::to_string(end);
    g_variant_unref(attribute);
  }
  g_variant_unref(list);
  g_variant_unref(attributes);
  g_variant_unref(text);
  return shown;
}

namespace {

// Takes over the caller's reference to the array. Two plain texts give ['a','b'], an empty array
// [].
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

}  // namespace

std::string property_of(GVariant* boxed) {
  GVariant* property = g_variant_get_variant(boxed);
  const gchar* key = nullptr;
  const gchar* icon = nullptr;
  guint32 type = 0, state = 0;
  GVariant *label = nullptr, *tooltip = nullptr, *subs = nullptr, *symbol = nullptr;
  gboolean sensitive = FALSE, visible = FALSE;
  // "@v" keeps label, tooltip, sub-properties and symbol in their boxes, as text_of() needs them,
  // while key and icon are borrowed from property.
  g_variant_get(property, "(&s@a{sv}&su@v&s@vbbu@v@v)", nullptr, nullptr, &key, &type, &label,
                &icon, &tooltip, &sensitive, &visible, &state, &subs, &symbol);
  std::string shown = std::string(key) + " type " + std::to_string(type) + " " + text_of(label) +
                      " tip " + text_of(tooltip) + " icon '" + icon + "' symbol " + text_of(symbol);
  // Marks a property that is insensitive, hidden or has a non-zero state, so the usual case stays
  // short and a deviation still breaks a comparison.
  if (!sensitive || !visible || state != 0) shown += " odd";
  GVariant* list = g_variant_get_variant(subs);
  GVariant* rows = nullptr;
  g_variant_get(list, "(&s@a{sv}@av)", nullptr, nullptr, &rows);
  // A property without rows gets no braces at all.
  if (g_variant_n_children(rows) > 0) {
    shown += " {";
    for (gsize i = 0; i < g_variant_n_children(rows); ++i) {
      GVariant* row = g_variant_get_child_value(rows, i);
      shown += (i ? "; " : "") + property_of(row);
      g_variant_unref(row);
    }
    shown += "}";
  }
  // Releases what the unpacking above returned; key and icon die with property, but shown already
  // has copies.
  for (GVariant* held : {rows, list, label, tooltip, subs, symbol, property}) g_variant_unref(held);
  return shown;
}

// A signal with no branch here comes back as its bare name, and its parameters are not touched.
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
    // The text stays boxed for text_of(). A body with "ab" underlined and the cursor at 2 reads:
    // Preedit 'ab' attr 1/1 0-2 cursor 2 shown mode 1.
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
    // " round" appears only when the flag is set. texts_of() releases candidates and labels, which
    // is why only table and boxed are unreferenced below.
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
    // The offset is signed, so deleting the two characters before the cursor reads "Delete -2 2".
    gint32 offset = 0;
    guint32 count = 0;
    g_variant_get(parameters, "(iu)", &offset, &count);
    return "Delete " + std::to_string(offset) + " " + std::to_string(count);
  }
  if (name == "UpdateProperty") {
    GVariant* boxed = g_variant_get_child_value(parameters, 0);
    std::string shown = "Property " + property_of(boxed);
    g_variant_unref(boxed);
    return shown;
  }
  if (name == "RegisterProperties") {
    GVariant* boxed = g_variant_get_child_value(parameters, 0);
    // The body boxes a property list, whose array holds properties that are each boxed again, so
    // the children can go straight to property_of().
    GVariant* list = g_variant_get_variant(boxed);
    GVariant* properties = nullptr;
    g_variant_get(list, "(&s@a{sv}@av)", nullptr, nullptr, &properties);
    std::string shown = "Register";
    for (gsize i = 0; i < g_variant_n_children(properties); ++i) {
      GVariant* property = g_variant_get_child_value(properties, i);
      shown += " " + property_of(property);
      g_variant_unref(property);
    }
    g_variant_unref(properties);
    g_variant_unref(list);
    g_variant_unref(boxed);
    return shown;
  }
  return name;
}

}  // namespace hoana::linux_ibus::testing
