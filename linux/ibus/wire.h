// IBus's serialisable values as D-Bus structures: a type name, an empty attachment dictionary,
// then the kind's fields; nested values travel boxed in variants.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "linux/ibus/glib_ref.h"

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

// A value that keeps GLib's layout of `type` for as long as it is held. GLib drops a type's
// layout with the last value of that type and works it out again for the next one: without a
// keeper, the types every key builds afresh are worked out again at every key.
Variant layout_keeper(const char* type);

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
// An IBusText carrying a finished IBusAttrList, which it shares rather than copies.
Variant text(std::string_view content, const Variant& attribute_list);

// A table's fields besides its two lists.
struct TableFields {
  std::uint32_t page_size = 0;
  std::uint32_t cursor_position = 0;
  bool cursor_visible = false;
  bool wrap_around = false;
  // 0 horizontal, 1 vertical.
  std::uint8_t orientation = 0;
};

struct LookupTable : TableFields {
  std::vector<std::string> candidates;
  std::vector<std::string> labels;
};
Variant lookup_table(const LookupTable& table);

// A table whose lists stay with their owner, so no candidate is copied to build it.
struct LookupTableView : TableFields {
  std::span<const std::string> candidates;
  std::span<const std::string> labels;
};
Variant lookup_table(const LookupTableView& table);

// A shown list's labels as IBus draws them: an empty label is sent as " ", and a list without
// labels gets one " " per row of a page. They are `labels` themselves when nothing changes, else
// kept in `padded`.
std::span<const std::string> shown_labels(const std::vector<std::string>& labels,
                                          std::uint32_t page_size,
                                          std::vector<std::string>& padded);
// A shown candidate list as IBus draws it, with the labels above; it never wraps.
LookupTable shown_table(std::vector<std::string> candidates, std::vector<std::string> labels,
                        std::uint32_t page_size, std::uint32_t cursor_position, bool cursor_visible,
                        bool vertical);
// The table sent to hide the list: empty, page size 9.
LookupTable hidden_table();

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
