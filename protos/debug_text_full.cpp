/*
 * Gives debug_text() the message's contents by handing it to to_text().
 */
#include "protos/debug_text.h"
#include "protos/text_format.h"

namespace hoana::protos {

std::string debug_text(const google::protobuf::MessageLite& message) {
  return to_text(message, true);
}

}  // namespace hoana::protos
