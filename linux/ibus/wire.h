// IBus's serialisable values as D-Bus structures: a type name, an empty attachment dictionary,
// then the kind's fields; nested values travel boxed in variants.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "linux/ibus/glib_ref.h"
#include "linux/ibus/lookup_table.h"

namespace hoana::linux_ibus::wire {

using glib::Variant;

// The fields of one structure being built; the first two are the shared head. Fields are kept
// as GLib hands them out (new values floating), so finishing takes them over without copies.
class Builder {
 public:
  explicit Builder(const Variant& type_name);
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;
  Builder(Builder&& other) noexcept;
  ~Builder();

  // Takes over a new (floating) value, or shares one someone holds.
  void append(GVariant* field);
  void append(const Variant& field) { append(field.get()); }
  // The finished structure; `signature` is what its layout must give.
  Variant finish(const char* signature) &&;

 private:
  static constexpr std::size_t kMaxFields = 12;
  GVariant* fields_[kMaxFields];
  std::size_t count_ = 0;
};

// Starts a serialisable of the named kind.
Builder serializable(std::string_view type_name);

// Booleans and small integers come shared from a set made once; other values are new
// (floating). Either kind can go straight into a Builder or a tuple.
GVariant* boolean(bool value);
GVariant* uint32(std::uint32_t value);
GVariant* int32(std::int32_t value);

void field_string(Builder& builder, std::string_view text);
void field_bool(Builder& builder, bool value);
void field_u32(Builder& builder, std::uint32_t value);
void field_i32(Builder& builder, std::int32_t value);
// A finished serialisable, placed in a variant.
void field_boxed(Builder& builder, const Variant& value);

// An `av`: each value in a variant of its own, in order.
Variant variant_array(std::span<const Variant> values);

// An IBusText; `attributes` are finished IBusAttribute values.
Variant text(std::string_view content, std::span<const Variant> attributes = {});
// An IBusAttrList of finished IBusAttribute values.
Variant attribute_list(std::span<const Variant> attributes);
// The same list in the variant a text carries it in: one box can be shared by many texts.
Variant boxed_attribute_list(std::span<const Variant> attributes);
// An IBusText carrying a boxed IBusAttrList, which it shares rather than copies.
Variant text(std::string_view content, const Variant& boxed_attribute_list);
// Each content as an IBusText without attributes in a variant of its own, as one `av`.
Variant text_array(std::span<const std::string> contents);

struct Property {
  std::string key;
  // 0 normal, 3 menu, 4 separator.
  std::uint8_t type = 0;
  std::string label;
  std::string tooltip;
  std::string icon;
  std::string symbol;
  // Finished IBusProperty values.
  std::vector<Variant> sub_properties;
};
Variant property(const Property& property);

Variant prop_list(std::span<const Variant> properties);

}  // namespace hoana::linux_ibus::wire
