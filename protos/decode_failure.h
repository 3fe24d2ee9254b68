// Why bytes do not decode as a message. libprotobuf's parser only answers yes or no; a
// diagnostic should say which field decoding stopped in.
#pragma once

#include <string>
#include <string_view>

namespace google::protobuf {
class MessageLite;
}

namespace hoana::protos {

// Reads `bytes` by the parser's rules and describes the first fault, with the fields entered on
// the way to it: "failed to decode hoana.engine.Request: Request.composing:
// ComposingRequest.append: Append.char: invalid UTF-8". Where no fault is found the text names
// only the message. `type` is any message of the type the bytes should decode as.
std::string describe_decode_failure(const google::protobuf::MessageLite& type,
                                    std::string_view bytes);

}  // namespace hoana::protos
