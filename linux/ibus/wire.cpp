#include "linux/ibus/wire.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

#include "linux/ibus/reuse.h"

namespace hoana::linux_ibus::wire {

namespace {

// The layouts are constants, so a structure that does not come out as declared is a bug here.
[[noreturn]] void broken_invariant(const char* message) {
  std::fprintf(stderr, "%s\n", message);
  std::abort();
}

using reuse::constants;
using reuse::Constants;

// A new (floating) string value; g_variant_new_string needs a terminated string, a view may not
// be one.
GVariant* string_value(std::string_view content) {
  return g_variant_new_take_string(g_strndup(content.data(), content.size()));
}

// An IBusText as a new (floating) tuple straight from its fields, whose layout is fixed here.
GVariant* text_tuple(GVariant* content, GVariant* boxed_attributes) {
  const Constants& c = constants();
  GVariant* fields[] = {c.text.get(), c.empty_attachments.get(), content, boxed_attributes};
  return g_variant_new_tuple(fields, 4);
}

// The commonest value of all, one per candidate and label, or the shared empty text.
GVariant* plain_text(std::string_view content) {
  const Constants& c = constants();
  if (content.empty()) return c.empty_text.get();
  return text_tuple(string_value(content), c.boxed_no_attributes.get());
}

void append_text(Builder& builder, const std::string& content) {
  if (content.empty()) return builder.append(constants().boxed_empty_text);
  field_boxed(builder, text(content));
}

}  // namespace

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
  // A tuple's type is definite: it is its signature exactly, with no parse of the signature.
  if (std::strcmp(g_variant_get_type_string(made.get()), signature) != 0)
    broken_invariant("a serialisable built from constants has a valid signature");
  return made;
}

Builder serializable(std::string_view type_name) { return Builder(reuse::type_name_of(type_name)); }

void field_string(Builder& builder, std::string_view content) {
  builder.append(string_value(content));
}

GVariant* boolean(bool value) { return constants().booleans[value ? 1 : 0].get(); }

GVariant* uint32(std::uint32_t value) {
  if (value < Constants::kSmallNumbers) return constants().small_u32[value].get();
  return g_variant_new_uint32(value);
}

GVariant* int32(std::int32_t value) {
  if (value >= 0 && static_cast<std::uint32_t>(value) < Constants::kSmallNumbers)
    return constants().small_i32[value].get();
  return g_variant_new_int32(value);
}

void field_bool(Builder& builder, bool value) { builder.append(boolean(value)); }

void field_u32(Builder& builder, std::uint32_t value) { builder.append(uint32(value)); }

void field_i32(Builder& builder, std::int32_t value) { builder.append(int32(value)); }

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
  return text(content, boxed_attribute_list(attributes));
}

Variant attribute_list(std::span<const Variant> attributes) {
  Builder list(constants().attr_list);
  list.append(variant_array(attributes));
  return std::move(list).finish("(sa{sv}av)");
}

Variant boxed_attribute_list(std::span<const Variant> attributes) {
  return Variant(g_variant_new_variant(attribute_list(attributes).get()));
}

Variant text(std::string_view content, const Variant& boxed_attribute_list) {
  if (!boxed_attribute_list)
    broken_invariant("a serialisable built from constants has a valid signature");
  return Variant(text_tuple(string_value(content), boxed_attribute_list.get()));
}

// The texts go straight into their boxes, with no holder of their own. Their strings share one
// block holding every content in GVariant's own form, checked here once: a list costs one
// allocation for them in place of one per row, and GLib checks none of them again.
Variant text_array(std::span<const std::string> contents) {
  const Constants& c = constants();
  if (contents.empty()) return c.empty_av;
  std::size_t total = 0;
  for (const std::string& content : contents) total += content.size() + 1;
  char* const block = static_cast<char*>(g_malloc(total));
  GBytes* const shared = g_bytes_new_take(block, total);
  std::vector<GVariant*> boxes;
  boxes.reserve(contents.size());
  char* at = block;
  for (const std::string& content : contents) {
    std::memcpy(at, content.c_str(), content.size() + 1);
    GVariant* text = nullptr;
    if (content.empty()) {
      text = c.empty_text.get();
    } else if (!g_utf8_validate_len(at, content.size(), nullptr)) {
      // Not a string GVariant takes as it stands (an inner NUL, bad UTF-8): made as before.
      text = plain_text(content);
    } else {
      GVariant* shared_content = g_variant_new_from_data(
          G_VARIANT_TYPE_STRING, at, content.size() + 1, TRUE,
          reinterpret_cast<GDestroyNotify>(g_bytes_unref), g_bytes_ref(shared));
      text = text_tuple(shared_content, c.boxed_no_attributes.get());
    }
    boxes.push_back(g_variant_new_variant(text));
    at += content.size() + 1;
  }
  g_bytes_unref(shared);
  return Variant(g_variant_new_array(G_VARIANT_TYPE_VARIANT, boxes.data(), boxes.size()));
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
