// What the IBus values and signals reuse from one key to the next, in one place: the values
// every serialisable shares, the layouts GLib would otherwise work out again, and, kept by each
// engine object, the lists and underlines its last keys built and the signals GDBus checked
// once. None of it changes what is sent.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "linux/ibus/glib_ref.h"

namespace hoana::linux_ibus::reuse {

using glib::Variant;

// A value that keeps GLib's layout of `type` for as long as it is held. GLib drops a type's
// layout with the last value of that type and works it out again for the next one: without a
// keeper, the types every key builds afresh are worked out again at every key.
Variant layout_keeper(const char* type);

// The values every serialisable and signal shares, built once, never freed, and shared across
// threads: they are immutable.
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
  // The kinds that no constant above holds, the signal bodies every key sends anew, and the
  // header dictionary that GDBus builds for every message it sends.
  Variant kept_layouts[7] = {layout_keeper("(sa{sv}uuuu)"),
                             layout_keeper("(sa{sv}uubbiavav)"),
                             layout_keeper("(sa{sv}suvsvbbuvv)"),
                             layout_keeper("(v)"),
                             layout_keeper("(vb)"),
                             layout_keeper("(vubu)"),
                             layout_keeper("a{yv}")};
  // The flags and small numbers every signal carries: page sizes, cursors, lengths, modes.
  static constexpr std::uint32_t kSmallNumbers = 64;
  Variant booleans[2] = {Variant(g_variant_new_boolean(FALSE)),
                         Variant(g_variant_new_boolean(TRUE))};
  Variant small_u32[kSmallNumbers];
  Variant small_i32[kSmallNumbers];
  // The type names above with their text, so that a kind is found without asking GLib.
  struct Named {
    std::string_view name;
    const Variant* value;
  };
  Named named[6];

  Constants();
};

const Constants& constants();

// The type name of a serialisable kind: a shared one for the kinds above.
Variant type_name_of(std::string_view name);

// The last list of texts built for one use, shared while the same contents come again: a
// table's labels rarely change from one key to the next, and moving the cursor or the page
// sends the same candidates again.
class LastTexts {
 public:
  template <typename Make>
  Variant of(std::span<const std::string> contents, Make&& make) {
    if (!last_ || !equal(contents)) {
      last_ = make(contents);
      contents_.assign(contents.begin(), contents.end());
    }
    return last_;
  }

 private:
  bool equal(std::span<const std::string> contents) const;

  std::vector<std::string> contents_;
  Variant last_;
};

// What one engine object reuses from one key to the next. The engine owns it, so a key finds
// the same values whichever thread answers it; the engine's calls come one at a time, so it
// needs no lock. Each value depends only on what it is looked up by, so nothing ever goes stale.
class KeptValues {
 public:
  // The last label and candidate lists sent.
  LastTexts labels;
  LastTexts candidates;

  // The boxed attribute list of a preedit's underline of `length` characters: it depends on the
  // length alone, so the lists of the lengths typed so far are kept and the longest made afresh
  // by `make`.
  Variant preedit_underline(std::uint32_t length, Variant (*make)(std::uint32_t length));

  // A signal of `interface_name` from `path` as GDBus makes it, checked and filled once per
  // member and path, to be copied for each send: a copy skips the checks and header values a
  // new signal repeats. One interface's signals only, as they are kept by path and member. Null
  // when GDBus refuses the names.
  GDBusMessage* signal_template(const std::string& path, const char* interface_name,
                                const char* member);

 private:
  static constexpr std::uint32_t kKeptLengths = 128;
  static constexpr std::size_t kKeptSignals = 32;
  struct Signal {
    std::string path;
    std::string member;
    glib::Object<GDBusMessage> message;
  };

  Variant underlines_[kKeptLengths];
  std::vector<Signal> signals_;
};

}  // namespace hoana::linux_ibus::reuse
