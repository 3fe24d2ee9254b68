#include "protos/decode_failure.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/stubs/common.h>

#include <cstdint>
#include <optional>

namespace hoana::protos {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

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

int wire_type_of(const FieldDescriptor& field) {
  switch (field.type()) {
    case FieldDescriptor::TYPE_DOUBLE:
    case FieldDescriptor::TYPE_FIXED64:
    case FieldDescriptor::TYPE_SFIXED64:
      return kFixed64;
    case FieldDescriptor::TYPE_FLOAT:
    case FieldDescriptor::TYPE_FIXED32:
    case FieldDescriptor::TYPE_SFIXED32:
      return kFixed32;
    case FieldDescriptor::TYPE_STRING:
    case FieldDescriptor::TYPE_BYTES:
    case FieldDescriptor::TYPE_MESSAGE:
      return kLengthDelimited;
    case FieldDescriptor::TYPE_GROUP:
      return kStartGroup;
    default:
      return kVarint;
  }
}

std::optional<std::string> fault(const Descriptor* type, Reader& in, int depth,
                                 std::uint32_t group);

// The contents of a length-delimited field; unknown fields are skipped unread, as the parser
// does.
std::optional<std::string> fault_in_body(const FieldDescriptor* field, std::string_view body,
                                         int depth) {
  if (field == nullptr) return std::nullopt;
  if (field->type() == FieldDescriptor::TYPE_MESSAGE) {
    if (depth >= kDepthLimit) return "nested too deeply";
    Reader inner{body};
    return fault(field->message_type(), inner, depth + 1, 0);
  }
  // The schema is proto3 throughout, where every string must be UTF-8.
  if (field->type() == FieldDescriptor::TYPE_STRING) {
    if (!google::protobuf::internal::IsStructurallyValidUTF8(body.data(),
                                                             static_cast<int>(body.size()))) {
      return "invalid UTF-8";
    }
    return std::nullopt;
  }
  if (field->type() != FieldDescriptor::TYPE_BYTES && wire_type_of(*field) == kVarint) {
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
std::optional<std::string> fault(const Descriptor* type, Reader& in, int depth,
                                 std::uint32_t group) {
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
    const FieldDescriptor* field =
        type == nullptr ? nullptr : type->FindFieldByNumber(static_cast<int>(number));
    if (field != nullptr && wire != wire_type_of(*field) &&
        !(wire == kLengthDelimited && field->is_packable())) {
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
      return type->name() + "." + field->name() + ": " + *why;
    }
  }
  if (group != 0) return "group without its end";
  return std::nullopt;
}

}  // namespace

std::string describe_decode_failure(const Descriptor& type, std::string_view bytes) {
  std::string text = "failed to decode " + type.full_name();
  Reader in{bytes};
  if (auto why = fault(&type, in, 0, 0)) text += ": " + *why;
  return text;
}

}  // namespace hoana::protos
