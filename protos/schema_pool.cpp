/*
 * Gives lite messages reflection by passing them through the wire format. The first call to
 * schema() parses the embedded descriptor set into one pool and factory that live as long as the
 * process. new_dynamic looks a type up there by name, and to_dynamic and from_dynamic move fields
 * across by serializing on one side and parsing on the other. same_message converts both sides and
 * compares the results.
 */
#include "protos/schema_pool.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/message_differencer.h>

#include <cstdlib>
#include <string>

namespace hoana::protos {

// The schema's FileDescriptorSet, embedded at build time.
extern const std::string_view kSchemaDescriptorSet;

namespace {

struct Schema {
  google::protobuf::DescriptorPool pool;
  // Declared after the pool, whose address it takes, so the pool is built first.
  google::protobuf::DynamicMessageFactory factory{&pool};

  Schema() {
    google::protobuf::FileDescriptorSet set;
    if (!set.ParseFromArray(kSchemaDescriptorSet.data(),
                            static_cast<int>(kSchemaDescriptorSet.size()))) {
      std::abort();
    }
    // protoc writes the files dependencies first.
    for (const auto& file : set.file()) {
      if (pool.BuildFile(file) == nullptr) std::abort();
    }
  }
};

Schema& schema() {
  // Never destroyed: messages made by the factory may outlive static destruction order.
  static Schema* const instance = new Schema();
  return *instance;
}

}  // namespace

const google::protobuf::DescriptorPool& schema_pool() { return schema().pool; }

std::unique_ptr<google::protobuf::Message> new_dynamic(std::string_view full_name) {
  Schema& s = schema();
  const auto* type = s.pool.FindMessageTypeByName(std::string(full_name));
  if (type == nullptr) return nullptr;
  return std::unique_ptr<google::protobuf::Message>(s.factory.GetPrototype(type)->New());
}

std::unique_ptr<google::protobuf::Message> to_dynamic(
    const google::protobuf::MessageLite& message) {
  auto copy = new_dynamic(message.GetTypeName());
  // The partial calls skip the check for required fields. A type the schema lacks leaves copy
  // null, and that null is what the last line returns.
  if (copy && !copy->ParsePartialFromString(message.SerializePartialAsString())) return nullptr;
  return copy;
}

bool from_dynamic(const google::protobuf::Message& message, google::protobuf::MessageLite* out) {
  if (message.GetTypeName() != out->GetTypeName()) return false;
  return out->ParsePartialFromString(message.SerializePartialAsString());
}

bool same_message(const google::protobuf::MessageLite& a, const google::protobuf::MessageLite& b) {
  const auto left = to_dynamic(a);
  const auto right = to_dynamic(b);
  // Two messages of a type outside the schema compare unequal, even a message with itself.
  return left && right && google::protobuf::util::MessageDifferencer::Equals(*left, *right);
}

}  // namespace hoana::protos
