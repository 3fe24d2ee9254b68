/*
 * Gives debug_text() only the serialized size: an empty message reads "0 bytes".
 */
#include <google/protobuf/message_lite.h>

#include "protos/debug_text.h"

namespace hoana::protos {

std::string debug_text(const google::protobuf::MessageLite& message) {
  return std::to_string(message.ByteSizeLong()) + " bytes";
}

}  // namespace hoana::protos
