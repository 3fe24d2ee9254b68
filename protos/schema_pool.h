// The schema's descriptors, built once from the descriptor set embedded in the program, and
// dynamic messages over them: reflection for the tools and tests, since the generated classes
// are lite and carry none.
#pragma once

#include <memory>
#include <string_view>

namespace google::protobuf {
class DescriptorPool;
class Message;
class MessageLite;
}  // namespace google::protobuf

namespace hoana::protos {

const google::protobuf::DescriptorPool& schema_pool();

// An empty dynamic message of the named type, or nullptr where the schema has none.
std::unique_ptr<google::protobuf::Message> new_dynamic(std::string_view full_name);

// The same fields in a dynamic message of the same type (unknown fields kept), or nullptr for a
// type outside the schema.
std::unique_ptr<google::protobuf::Message> to_dynamic(const google::protobuf::MessageLite& message);

// Replaces *out with the fields of `message`; false where `out` cannot hold them (another type,
// or invalid UTF-8 in a text field, which the generated parser refuses).
bool from_dynamic(const google::protobuf::Message& message, google::protobuf::MessageLite* out);

// Field-by-field equality of two messages of one type, as MessageDifferencer::Equals decides it.
bool same_message(const google::protobuf::MessageLite& a, const google::protobuf::MessageLite& b);

}  // namespace hoana::protos
