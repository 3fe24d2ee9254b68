#include "protos/decode_failure.h"

#include <google/protobuf/message_lite.h>
#include <google/protobuf/stubs/common.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "protos/schema_table.h"

namespace hoana::protos {
namespace {

using schema::Field;
using schema::FieldKind;
using schema::Message;

// libprotobuf's default limit on nested messages and groups.
constexpr int kDepthLimit = 100;

enum WireType : int {
  kVarint = 0,
  kFixed64 = 1,
  kLengthDelimited = 2,
  kStartGroup = 3,
  kEndGroup = 4,
  kFixed32 = 5
};

struct Reader {
  std::string_view rest;

  bool varint(std::uint64_t& value) {
    value = 0;
    for (int i = 0; i < 10; ++i) {
      if (rest.empty()) return false;
      const auto byte = static_cast<unsigned char>(rest.front());
      rest.remove_prefix(1);
      value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
      if ((byte & 0x80) == 0) return true;
    }
    return false;
  }
  bool skip(std::size_t n) {
    if (rest.size() < n) return false;
    rest.remove_prefix(n);
    return true;
  }
  bool length_delimited(std::string_view& body) {
    std::uint64_t length = 0;
    // The parser counts lengths in int.
    if (!varint(length) || length > rest.size() || length > 0x7FFFFFFF) return false;
    body = rest.substr(0, length);
    rest.remove_prefix(length);
    return true;
  }
};

int wire_type_of(const Field& field) {
  switch (field.kind) {
    case FieldKind::kFixed64:
    case FieldKind::kPackableFixed64:
      return kFixed64;
    case FieldKind::kFixed32:
    case FieldKind::kPackableFixed32:
      return kFixed32;
    case FieldKind::kString:
    case FieldKind::kBytes:
    case FieldKind::kMessage:
      return kLengthDelimited;
    case FieldKind::kGroup:
      return kStartGroup;
    case FieldKind::kVarint:
    case FieldKind::kPackableVarint:
      break;
  }
  return kVarint;
}

bool is_packable(const Field& field) {
  return field.kind == FieldKind::kPackableVarint || field.kind == FieldKind::kPackableFixed32 ||
         field.kind == FieldKind::kPackableFixed64;
}

const Field* find_field(const Message& type, std::uint32_t number) {
  const auto fields = schema::all_fields().subspan(type.first_field, type.field_count);
  const auto it = std::lower_bound(fields.begin(), fields.end(), number,
                                   [](const Field& f, std::uint32_t n) { return f.number < n; });
  return it != fields.end() && it->number == number ? &*it : nullptr;
}

// The message's own name, as a descriptor's name() gives it.
std::string_view short_name(const Message& type) {
  const auto dot = type.full_name.rfind('.');
  return dot == std::string_view::npos ? type.full_name : type.full_name.substr(dot + 1);
}

std::optional<std::string> fault(const Message* type, Reader& in, int depth, std::uint32_t group);

// The contents of a length-delimited field; unknown fields are skipped unread, as the parser
// does.
std::optional<std::string> fault_in_body(const Field* field, std::string_view body, int depth) {
  if (field == nullptr) return std::nullopt;
  if (field->kind == FieldKind::kMessage) {
    if (depth >= kDepthLimit) return "nested too deeply";
    Reader inner{body};
    return fault(&schema::all_messages()[static_cast<std::size_t>(field->message)], inner,
                 depth + 1, 0);
  }
  // The schema is proto3 throughout, where every string must be UTF-8.
  if (field->kind == FieldKind::kString) {
    if (!google::protobuf::internal::IsStructurallyValidUTF8(body.data(),
                                                             static_cast<int>(body.size()))) {
      return "invalid UTF-8";
    }
    return std::nullopt;
  }
  if (field->kind == FieldKind::kPackableVarint) {
    Reader packed{body};
    std::uint64_t value = 0;
    while (!packed.rest.empty()) {
      if (!packed.varint(value)) return "invalid varint in a packed run";
    }
  }
  return std::nullopt;
}

// The first fault in the fields of `type` (nullptr for an unknown group); `group` is the field
// number whose end-group tag closes the fields, 0 at the message's own end.
std::optional<std::string> fault(const Message* type, Reader& in, int depth, std::uint32_t group) {
  while (!in.rest.empty()) {
    std::uint64_t tag = 0;
    if (!in.varint(tag) || tag > 0xFFFFFFFF) return "invalid tag";
    const auto number = static_cast<std::uint32_t>(tag >> 3);
    const auto wire = static_cast<int>(tag & 7);
    if (wire == kEndGroup) {
      if (group != 0 && number == group) return std::nullopt;
      return "unexpected end of group";
    }
    if (number == 0) return "invalid field number 0";
    // A field sent with another wire type than its own is read as an unknown field, except a
    // repeated number in a packed run.
    const Field* field = type == nullptr ? nullptr : find_field(*type, number);
    if (field != nullptr && wire != wire_type_of(*field) &&
        !(wire == kLengthDelimited && is_packable(*field))) {
      field = nullptr;
    }
    std::optional<std::string> why;
    std::string_view body;
    std::uint64_t value = 0;
    switch (wire) {
      case kVarint:
        if (!in.varint(value)) why = "invalid varint";
        break;
      case kFixed64:
        if (!in.skip(8)) why = "buffer underflow";
        break;
      case kFixed32:
        if (!in.skip(4)) why = "buffer underflow";
        break;
      case kLengthDelimited:
        why = in.length_delimited(body) ? fault_in_body(field, body, depth)
                                        : std::optional<std::string>("buffer underflow");
        break;
      case kStartGroup:
        // No field of the schema is a group, so its contents are never known fields.
        why = depth >= kDepthLimit ? std::optional<std::string>("nested too deeply")
                                   : fault(nullptr, in, depth + 1, number);
        break;
      default:
        return "invalid wire type " + std::to_string(wire);
    }
    if (why) {
      if (field == nullptr) return why;
      std::string text(short_name(*type));
      return text.append(".").append(field->name).append(": ").append(*why);
    }
  }
  if (group != 0) return "group without its end";
  return std::nullopt;
}

}  // namespace

std::string describe_decode_failure(const google::protobuf::MessageLite& type,
                                    std::string_view bytes) {
  const std::string name = type.GetTypeName();
  std::string text = "failed to decode " + name;
  const auto messages = schema::all_messages();
  const auto known = std::find_if(messages.begin(), messages.end(),
                                  [&](const Message& m) { return m.full_name == name; });
  // A type outside the schema is read with no field known.
  Reader in{bytes};
  if (auto why = fault(known == messages.end() ? nullptr : &*known, in, 0, 0)) text += ": " + *why;
  return text;
}

}  // namespace hoana::protos
