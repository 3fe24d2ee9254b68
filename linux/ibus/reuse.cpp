/*
 * Builds the process-wide constants and looks up what an engine keeps between keys. constants()
 * makes the shared values on first use, and type_name_of picks a shared name from them or makes a
 * new string. The KeptValues functions fill their slots on demand, underlines by length and signal
 * templates by path and member, with a bound on both.
 */
#include "linux/ibus/reuse.h"

#include <algorithm>
#include <iterator>

namespace hoana::linux_ibus::reuse {

Variant layout_keeper(const char* type) {
  // A Nothing of the maybe type holds the element type's layout.
  return Variant(g_variant_new_maybe(G_VARIANT_TYPE(type), nullptr));
}

Constants::Constants() {
  const Variant* names[] = {&text, &attr_list, &attribute, &lookup_table, &property, &prop_list};
  for (std::size_t i = 0; i < std::size(names); ++i)
    named[i] = {g_variant_get_string(names[i]->get(), nullptr), names[i]};
  for (std::uint32_t i = 0; i < kSmallNumbers; ++i) {
    small_u32[i] = Variant(g_variant_new_uint32(i));
    small_i32[i] = Variant(g_variant_new_int32(static_cast<std::int32_t>(i)));
  }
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

const Constants& constants() {
  // Never destroyed, so a thread still running while the program exits can go on reading it.
  static const Constants* const made = new Constants();
  return *made;
}

Variant type_name_of(std::string_view name) {
  for (const auto& [known, value] : constants().named) {
    if (name == known) return *value;
  }
  return Variant(g_variant_new_string(std::string(name).c_str()));
}

bool LastTexts::equal(std::span<const std::string> contents) const {
  return std::ranges::equal(contents, contents_);
}

Variant KeptValues::preedit_underline(std::uint32_t length, Variant (*make)(std::uint32_t length)) {
  // Lengths 0 to 127 have a slot; 128 and above are made on every call. A filled slot ignores
  // `make`, which must therefore give the same list for the same length.
  if (length >= kKeptLengths) return make(length);
  Variant& list = underlines_[length];
  if (!list) list = make(length);
  return list;
}

GDBusMessage* KeptValues::signal_template(const std::string& path, const char* interface_name,
                                          const char* member) {
  for (const Signal& signal : signals_) {
    if (signal.member == member && signal.path == path) return signal.message.get();
  }
  auto made = glib::Object<GDBusMessage>::adopt(
      g_dbus_message_new_signal(path.c_str(), interface_name, member));
  if (!made) return nullptr;
  // A 33rd signal pushes out the one made first, however recently it was used. The returned
  // pointer is borrowed from this list, so it is good only until its entry is dropped.
  if (signals_.size() == kKeptSignals) signals_.erase(signals_.begin());
  signals_.push_back({path, member, std::move(made)});
  return signals_.back().message.get();
}

}  // namespace hoana::linux_ibus::reuse
