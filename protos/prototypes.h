// The generated message of every type of the schema by its full name, for the tools and tests
// that pick a message type at run time.
#pragma once

#include <span>
#include <string_view>

namespace google::protobuf {
class MessageLite;
}

namespace hoana::protos {

struct Prototype {
  std::string_view full_name;
  const google::protobuf::MessageLite* message;
};

// Every message type of the schema except map entries.
std::span<const Prototype> generated_prototypes();

// The default instance of the named type, or nullptr.
const google::protobuf::MessageLite* generated_prototype(std::string_view full_name);

}  // namespace hoana::protos
