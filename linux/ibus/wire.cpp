#include "linux/ibus/wire.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace hoana::linux_ibus::wire {

namespace {

// The layouts are constants, so a structure that does not come out as declared is a bug here.
[[noreturn]] void broken_invariant(const char* message) {
  std::fprintf(stderr, "%s\n", message);
  std::abort();
}

struct Constants {
  Variant empty_attachments{g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)};
  Variant empty_av{g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0)};
  Variant text{g_variant_new_string("IBusText")};
  Variant attr_list{g_variant_new_string("IBusAttrList")};
  Variant attribute{g_variant_new_string("IBusAttribute")};
  Variant lookup_table{g_variant_new_string("IBusLookupTable")};
  Variant property{g_variant_new_string("IBusProperty")};
  Variant prop_list{g_variant_new_string("IBusPropList")};
  // Most texts carry no attributes: their boxed empty IBusAttrList is shared.
  Variant no_attributes;
  Variant boxed_no_attributes;
  // Menus are full of empty tooltips, icons' symbols and rows without sub-properties.
  Variant empty_text;
  Variant boxed_empty_text;
  Variant boxed_empty_prop_list;
  // The kinds that no constant above holds, and the header dictionary that GDBus builds for
  // every message it sends.
  Variant kept_layouts[4] = {layout_keeper("(sa{sv}uuuu)"), layout_keeper("(sa{sv}uubbiavav)"),
                             layout_keeper("(sa{sv}suvsvbbuvv)"), layout_keeper("a{yv}")};

  Constants() {
    // Built by hand: the builders themselves read these constants.
    GVariant* list[] = {attr_list.get(), empty_attachments.get(), empty_av.get()};
    no_attributes = Variant(g_variant_new_tuple(list, 3));
    boxed_no_attributes = Variant(g_variant_new_variant(no_attributes.get()));
    GVariant* empty[] = {text.get(), empty_attachments.get(), g_variant_new_string(""),
                         boxed_no_attributes.get()};
    empty_text = Variant(g_variant_new_tuple(empty, 4));
    boxed_empty_text = Variant(g_variant_new_variant(empty_text.get()));
    GVariant* props[] = {prop_list.get(), empty_attachments.get(), empty_av.get()};
    boxed_empty_prop_list = Variant(g_variant_new_variant(g_variant_new_tuple(props, 3)));
  }
};

// Built on first use and never freed: the values are immutable and shared across threads.
const Constants& constants() {
  static const Constants* const made = new Constants();
  return *made;
}

Variant type_name_of(std::string_view name) {
  const Constants& c = constants();
  for (const Variant* known :
       {&c.text, &c.attr_list, &c.attribute, &c.lookup_table, &c.property, &c.prop_list}) {
    if (name == g_variant_get_string(known->get(), nullptr)) return *known;
  }
  return Variant(g_variant_new_string(std::string(name).c_str()));
}

// The commonest value of all, one per candidate and label: a new (floating) tuple straight from
// its fields, whose layout is fixed here, or the shared empty text.
GVariant* plain_text(std::string_view content) {
  const Constants& c = constants();
  if (content.empty()) return c.empty_text.get();
  GVariant* fields[] = {c.text.get(), c.empty_attachments.get(),
                        g_variant_new_take_string(g_strndup(content.data(), content.size())),
                        c.boxed_no_attributes.get()};
  return g_variant_new_tuple(fields, 4);
}

// Each content as an IBusText in a variant of its own, as one `av`; the texts go straight into
// their boxes, with no holder of their own.
Variant texts(const std::vector<std::string>& contents) {
  if (contents.empty()) return constants().empty_av;
  std::vector<GVariant*> boxes;
  boxes.reserve(contents.size());
  for (const std::string& content : contents)
    boxes.push_back(g_variant_new_variant(plain_text(content)));
  return Variant(g_variant_new_array(G_VARIANT_TYPE_VARIANT, boxes.data(), boxes.size()));
}

// The last list built on this thread, kept and shared while the same contents come again.
class SharedTexts {
 public:
  Variant of(const std::vector<std::string>& contents) {
    if (!last_ || contents != contents_) {
      last_ = texts(contents);
      contents_ = contents;
    }
    return last_;
  }

 private:
  std::vector<std::string> contents_;
  Variant last_;
};

// A table's labels rarely change from one key to the next, and moving the cursor or the page
// sends the same candidates again.
Variant label_texts(const std::vector<std::string>& labels) {
  thread_local SharedTexts shared;
  return shared.of(labels);
}

Variant candidate_texts(const std::vector<std::string>& candidates) {
  thread_local SharedTexts shared;
  return shared.of(candidates);
}

void append_text(Builder& builder, const std::string& content) {
  if (content.empty()) return builder.append(constants().boxed_empty_text);
  field_boxed(builder, text(content));
}

}  // namespace

Variant layout_keeper(const char* type) {
  // A Nothing of the maybe type holds the element type's layout.
  return Variant(g_variant_new_maybe(G_VARIANT_TYPE(type), nullptr));
}

Builder::Builder(const Variant& type_name) {
  append(type_name);
  append(constants().empty_attachments);
}

Builder::Builder(Builder&& other) noexcept : count_(std::exchange(other.count_, 0)) {
  std::copy(other.fields_, other.fields_ + count_, fields_);
}

Builder::~Builder() {
  // Only an unfinished builder still holds its fields.
  for (std::size_t i = 0; i < count_; ++i) g_variant_unref(fields_[i]);
}

void Builder::append(GVariant* field) {
  if (count_ == kMaxFields)
    broken_invariant("a serialisable built from constants has a valid signature");
  fields_[count_++] = g_variant_ref_sink(field);
}

Variant Builder::finish(const char* signature) && {
  Variant made(g_variant_new_tuple(fields_, count_));
  for (std::size_t i = 0; i < count_; ++i) g_variant_unref(fields_[i]);
  count_ = 0;
  if (!g_variant_is_of_type(made.get(), G_VARIANT_TYPE(signature)))
    broken_invariant("a serialisable built from constants has a valid signature");
  return made;
}

Builder serializable(std::string_view type_name) { return Builder(type_name_of(type_name)); }

void field_string(Builder& builder, std::string_view content) {
  // g_variant_new_string needs a terminated string; a view may not be one.
  builder.append(g_variant_new_take_string(g_strndup(content.data(), content.size())));
}

void field_bool(Builder& builder, bool value) { builder.append(g_variant_new_boolean(value)); }

void field_u32(Builder& builder, std::uint32_t value) {
  builder.append(g_variant_new_uint32(value));
}

void field_i32(Builder& builder, std::int32_t value) { builder.append(g_variant_new_int32(value)); }

void field_boxed(Builder& builder, const Variant& value) {
  builder.append(g_variant_new_variant(value.get()));
}

Variant variant_array(std::span<const Variant> values) {
  if (values.empty()) return constants().empty_av;
  std::vector<GVariant*> boxes;
  boxes.reserve(values.size());
  for (const Variant& value : values) {
    if (!value) broken_invariant("an `av` accepts every boxed variant");
    boxes.push_back(g_variant_new_variant(value.get()));
  }
  return Variant(g_variant_new_array(G_VARIANT_TYPE_VARIANT, boxes.data(), boxes.size()));
}

Variant text(std::string_view content, std::span<const Variant> attributes) {
  const Constants& c = constants();
  if (content.empty() && attributes.empty()) return c.empty_text;
  if (attributes.empty()) return Variant(plain_text(content));
  Builder builder(c.text);
  field_string(builder, content);
  Builder list(c.attr_list);
  list.append(variant_array(attributes));
  field_boxed(builder, std::move(list).finish("(sa{sv}av)"));
  return std::move(builder).finish("(sa{sv}sv)");
}

Variant lookup_table(const LookupTable& table) {
  Builder builder(constants().lookup_table);
  field_u32(builder, table.page_size);
  field_u32(builder, table.cursor_position);
  field_bool(builder, table.cursor_visible);
  field_bool(builder, table.wrap_around);
  field_i32(builder, table.orientation);
  builder.append(candidate_texts(table.candidates));
  builder.append(label_texts(table.labels));
  return std::move(builder).finish("(sa{sv}uubbiavav)");
}

LookupTable shown_table(std::vector<std::string> candidates, std::vector<std::string> labels,
                        std::uint32_t page_size, std::uint32_t cursor_position, bool cursor_visible,
                        bool vertical) {
  LookupTable table;
  table.candidates = std::move(candidates);
  if (labels.empty()) {
    table.labels.assign(page_size, " ");
  } else {
    table.labels = std::move(labels);
    for (std::string& label : table.labels) {
      if (label.empty()) label.push_back(' ');
    }
  }
  table.page_size = page_size;
  table.cursor_position = cursor_position;
  table.cursor_visible = cursor_visible;
  table.wrap_around = false;
  table.orientation = vertical ? 1 : 0;
  return table;
}

LookupTable hidden_table() {
  LookupTable table;
  table.page_size = 9;
  return table;
}

Variant property(const Property& property) {
  Builder builder(constants().property);
  field_string(builder, property.key);
  field_u32(builder, property.type);
  append_text(builder, property.label);
  field_string(builder, property.icon);
  append_text(builder, property.tooltip);
  field_bool(builder, true);
  field_bool(builder, true);
  field_u32(builder, 0);
  if (property.sub_properties.empty()) {
    builder.append(constants().boxed_empty_prop_list);
  } else {
    field_boxed(builder, prop_list(property.sub_properties));
  }
  append_text(builder, property.symbol);
  return std::move(builder).finish("(sa{sv}suvsvbbuvv)");
}

Variant prop_list(std::span<const Variant> properties) {
  Builder builder(constants().prop_list);
  builder.append(variant_array(properties));
  return std::move(builder).finish("(sa{sv}av)");
}

}  // namespace hoana::linux_ibus::wire
