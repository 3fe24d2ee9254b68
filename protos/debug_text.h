// A message for a diagnostic line: its text form in programs on the full runtime; the products
// on the lite runtime have no descriptors to print it with and give only its size.
#pragma once

#include <string>

namespace google::protobuf {
class MessageLite;
}

namespace hoana::protos {

std::string debug_text(const google::protobuf::MessageLite& message);

}  // namespace hoana::protos
