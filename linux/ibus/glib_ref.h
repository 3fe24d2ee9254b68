// Owning holders for the GLib values the IBus program keeps: each drops its reference once.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>
#include <utility>

namespace hoana::linux_ibus::glib {

// One reference to a GVariant; a floating value is sunk on the way in, so every holder owns a
// plain reference and copies share the value.
class Variant {
 public:
  Variant() = default;
  explicit Variant(GVariant* value) : value_(value ? g_variant_ref_sink(value) : nullptr) {}
  Variant(const Variant& other) : value_(other.value_ ? g_variant_ref(other.value_) : nullptr) {}
  Variant(Variant&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  Variant& operator=(Variant other) noexcept {
    std::swap(value_, other.value_);
    return *this;
  }
  ~Variant() {
    if (value_) g_variant_unref(value_);
  }

  GVariant* get() const { return value_; }
  explicit operator bool() const { return value_ != nullptr; }
  // The GVariant text form, for messages and comparisons in tests.
  std::string print() const;

 private:
  GVariant* value_ = nullptr;
};

// One reference to a GObject of type T.
template <typename T>
class Object {
 public:
  Object() = default;
  // Takes over a reference the caller owns (what a constructor returned).
  static Object adopt(T* object) {
    Object held;
    held.object_ = object;
    return held;
  }
  // Adds a reference of its own to an object someone else owns.
  static Object share(T* object) {
    return adopt(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
  }

  Object(const Object& other)
      : object_(other.object_ ? static_cast<T*>(g_object_ref(other.object_)) : nullptr) {}
  Object(Object&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Object& operator=(Object other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Object() {
    if (object_) g_object_unref(object_);
  }

  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

// The error's text as a user reads it: a remote error loses its "GDBus.Error:name: " head.
std::string message_of(const GError* error);

}  // namespace hoana::linux_ibus::glib
