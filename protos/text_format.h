// The protobuf text form of the messages, for the developer probe and for diagnostics. Read
// through the schema's descriptors, so it needs the full runtime (hoana_protos_text).
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace google::protobuf {
class MessageLite;
}

namespace hoana::protos {

// Fields in declaration order, text fields as UTF-8 (bytes fields stay escaped). The single-line
// form holds no line break, so that one message is one line.
std::string to_text(const google::protobuf::MessageLite& message, bool single_line);

// The wire bytes of the text as a message of the named type, written as parsed: a text field
// given invalid UTF-8 is sent as it stands, so that a receiver's refusal can be tried. Errors
// as parse_text gives them.
std::expected<std::string, std::string> text_to_bytes(std::string_view text,
                                                      std::string_view full_name);

// Replaces *message with the parsed text; on failure the error is "line:column: description"
// of the first problem and *message is unspecified. The generated classes hold only valid
// UTF-8 in text fields, so text that gives one anything else is refused.
std::expected<void, std::string> parse_text(std::string_view text,
                                            google::protobuf::MessageLite* message);

}  // namespace hoana::protos
