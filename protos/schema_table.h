// The schema's messages and fields as plain constant tables, generated at build time, for the
// code that must read the wire without descriptors (the lite runtime has none).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace hoana::protos::schema {

// What the wire reader needs of a field's type. Repeated scalars are packable.
enum class FieldKind : std::uint8_t {
  kVarint,
  kPackableVarint,
  kFixed32,
  kPackableFixed32,
  kFixed64,
  kPackableFixed64,
  kString,
  kBytes,
  kMessage,
  kGroup,
};

struct Field {
  std::uint32_t number;
  std::string_view name;
  FieldKind kind;
  // Index into all_messages() of a message field's type, otherwise -1.
  int message;
};

struct Message {
  std::string_view full_name;
  // The message's fields are all_fields()[first_field, first_field + field_count), by number.
  std::uint32_t first_field;
  std::uint32_t field_count;
};

std::span<const Field> all_fields();
std::span<const Message> all_messages();

}  // namespace hoana::protos::schema
