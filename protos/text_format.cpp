/*
 * Carries messages between their wire form and protobuf text by way of a dynamic message built
 * from the schema, which has the reflection a MessageLite lacks. Printing turns the message into
 * its dynamic twin and runs the text printer over that. Parsing goes the other way: text_to_bytes
 * fills a new dynamic message and serializes it, and parse_text reads those bytes into the
 * caller's object.
 */
#include "protos/text_format.h"

#include <google/protobuf/io/tokenizer.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message.h>
#include <google/protobuf/text_format.h>

#include <limits>

#include "protos/schema_pool.h"

namespace hoana::protos {
namespace {

// Keeps the first error only; later ones usually follow from it.
class FirstError : public google::protobuf::io::ErrorCollector {
 public:
  void AddError(int line, google::protobuf::io::ColumnNumber column,
                const std::string& message) override {
    if (text_.empty()) {
      text_ = std::to_string(line + 1) + ":" + std::to_string(column + 1) + ": " + message;
    }
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace

std::string to_text(const google::protobuf::MessageLite& message, bool single_line) {
  const auto fields = to_dynamic(message);
  // A message that cannot be made dynamic prints as the empty string, just as one with no field
  // set does.
  if (fields == nullptr) return std::string();
  google::protobuf::TextFormat::Printer printer;
  printer.SetSingleLineMode(single_line);
  printer.SetUseUtf8StringEscaping(true);
  printer.SetPrintMessageFieldsInIndexOrder(true);
  std::string out;
  printer.PrintToString(*fields, &out);
  // Single-line mode ends every field with a blank, the last one included.
  if (single_line && !out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::expected<std::string, std::string> text_to_bytes(std::string_view text,
                                                      std::string_view full_name) {
  // The stream below counts in int.
  if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    return std::unexpected(std::string("text too long"));
  }
  auto fields = new_dynamic(full_name);
  if (fields == nullptr) return std::unexpected(std::string("not a message of the schema"));
  FirstError errors;
  google::protobuf::TextFormat::Parser parser;
  parser.RecordErrorsTo(&errors);
  google::protobuf::io::ArrayInputStream input(text.data(), static_cast<int>(text.size()));
  if (parser.Parse(&input, fields.get())) return fields->SerializePartialAsString();
  // Keeps the error from being empty when parsing fails without a report.
  if (errors.text().empty()) return std::unexpected(std::string("text could not be parsed"));
  return std::unexpected(errors.text());
}

std::expected<void, std::string> parse_text(std::string_view text,
                                            google::protobuf::MessageLite* message) {
  const auto bytes = text_to_bytes(text, message->GetTypeName());
  if (!bytes) return std::unexpected(bytes.error());
  // The bytes were serialized a moment ago for this same type, so their framing is sound and a
  // refusal is put down to the text fields.
  if (!message->ParsePartialFromString(*bytes)) {
    return std::unexpected(std::string("a text field is not valid UTF-8"));
  }
  return {};
}

}  // namespace hoana::protos
