// Every message of the protocol, filled through reflection with a non-default value in every
// field, survives encode/decode through its generated class and the text form unchanged.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "protos/envelope.pb.h"
#include "protos/prototypes.h"
#include "protos/schema_pool.h"
#include "protos/text_format.h"

namespace hoana::protos {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;
using google::protobuf::util::MessageDifferencer;

// Every message type of the schema, nested ones included, map entries left out (maps are filled
// through their owning field).
std::vector<const Descriptor*> all_messages() {
  // Walks the import graph from the file that defines Request, so a message is covered once its
  // file can be reached from there through files of the same package.
  std::vector<const Descriptor*> out;
  std::set<const FileDescriptor*> seen;
  std::vector<const FileDescriptor*> files = {
      schema_pool().FindMessageTypeByName("hoana.engine.Request")->file()};
  // A lambda has no name for itself inside its own body, so it is passed in as self to recurse
  // into nested types.
  auto add = [&](auto&& self, const Descriptor* d) -> void {
    // map_key() is non-null just for the entry type that stands behind a map field.
    if (d->map_key() != nullptr) return;
    out.push_back(d);
    for (int i = 0; i < d->nested_type_count(); ++i) self(self, d->nested_type(i));
  };
  while (!files.empty()) {
    const FileDescriptor* f = files.back();
    files.pop_back();
    // A file imported by several others is visited once, and an import from another package is
    // neither listed nor followed.
    if (!seen.insert(f).second || f->package() != "hoana.engine") continue;
    for (int i = 0; i < f->message_type_count(); ++i) add(add, f->message_type(i));
    for (int i = 0; i < f->dependency_count(); ++i) files.push_back(f->dependency(i));
  }
  return out;
}

// Declared ahead because fill and set_value call each other.
void fill(Message& m, int pick, int depth);

// Values chosen to be non-default and to exercise the wide encodings: negative int32 (ten
// bytes), large unsigned numbers, non-ASCII text, raw bytes.
void set_value(Message& m, const FieldDescriptor* f, int pick, int depth, int element) {
  const Reflection* r = m.GetReflection();
  const bool rep = f->is_repeated();
  switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
      // Repeated elements differ, here -5 and -6, so a swapped order would show.
      rep ? r->AddInt32(&m, f, -5 - element) : r->SetInt32(&m, f, -5);
      break;
    case FieldDescriptor::CPPTYPE_INT64:
      rep ? r->AddInt64(&m, f, -1234567890123 - element) : r->SetInt64(&m, f, -1234567890123);
      break;
    case FieldDescriptor::CPPTYPE_UINT32:
      rep ? r->AddUInt32(&m, f, 4000000000u + element) : r->SetUInt32(&m, f, 4000000000u);
      break;
    case FieldDescriptor::CPPTYPE_UINT64:
      rep ? r->AddUInt64(&m, f, (1ull << 40) + element) : r->SetUInt64(&m, f, 1ull << 40);
      break;
    case FieldDescriptor::CPPTYPE_DOUBLE:
      rep ? r->AddDouble(&m, f, 2.5 + element) : r->SetDouble(&m, f, 2.5);
      break;
    case FieldDescriptor::CPPTYPE_FLOAT:
      rep ? r->AddFloat(&m, f, 1.5f) : r->SetFloat(&m, f, 1.5f);
      break;
    case FieldDescriptor::CPPTYPE_BOOL:
      rep ? r->AddBool(&m, f, true) : r->SetBool(&m, f, true);
      break;
    case FieldDescriptor::CPPTYPE_ENUM: {
      const auto* e = f->enum_type();
      // Counts back from the last value, which keeps a singular field off the first one, the
      // default, wherever the enum has two or more. Of 14 values, element 0 takes index 13 and
      // element 1 takes index 12.
      const int number = e->value(e->value_count() - 1 - element % e->value_count())->number();
      rep ? r->AddEnumValue(&m, f, number) : r->SetEnumValue(&m, f, number);
      break;
    }
    case FieldDescriptor::CPPTYPE_STRING: {
      // The bytes value holds a zero byte and is not valid UTF-8, which a text field could not
      // carry.
      std::string v = f->type() == FieldDescriptor::TYPE_BYTES
                          ? std::string("\x00\xff\x80", 3)
                          : std::string("Tâi-lô 台語 ᴺ 𠢕 ") + std::to_string(element);
      rep ? r->AddString(&m, f, v) : r->SetString(&m, f, v);
      break;
    }
    case FieldDescriptor::CPPTYPE_MESSAGE: {
      // Taking the child marks the field as set even when the child stays empty.
      Message* child = rep ? r->AddMessage(&m, f) : r->MutableMessage(&m, f);
      if (f->is_map()) {
        const Descriptor* entry = f->message_type();
        // Keys must differ, here "ô0" and "ô1", or the second entry would replace the first. The
        // key has to be a string and the value a message, as these reflection calls require.
        child->GetReflection()->SetString(child, entry->map_key(), "ô" + std::to_string(element));
        fill(*child->GetReflection()->MutableMessage(child, entry->map_value()), pick, depth + 1);
      } else if (depth < 4) {
        fill(*child, pick, depth + 1);
      }
      break;
    }
  }
}

void fill(Message& m, int pick, int depth) {
  const Descriptor* d = m.GetDescriptor();
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    // real_containing_oneof() is null for a proto3 optional field, whose oneof is synthetic, so
    // such a field is filled on each pick.
    const auto* oneof = f->real_containing_oneof();
    // The modulo lets one pick serve oneofs of different sizes: pick 3 sets member 3 of a oneof
    // with 16 members and member 1 of one with 2.
    if (oneof && oneof->field(pick % oneof->field_count()) != f) continue;
    const int elements = f->is_repeated() ? 2 : 1;
    for (int e = 0; e < elements; ++e) set_value(m, f, pick, depth, e);
  }
}

// Enough fills that every member of every oneof of the message is set once.
int picks_for(const Descriptor* d) {
  // Starts at 1 so that a message without oneofs is still tested. The largest oneof decides, and
  // smaller ones wrap round in fill. Oneofs inside child messages are not counted, since those
  // types get their own turn from all_messages().
  int picks = 1;
  for (int i = 0; i < d->oneof_decl_count(); ++i)
    if (!d->oneof_decl(i)->is_synthetic()) picks = std::max(picks, d->oneof_decl(i)->field_count());
  return picks;
}

std::unique_ptr<Message> new_message(const Descriptor* d) { return new_dynamic(d->full_name()); }

// The generated class of the type, which is what the programs encode and decode with.
std::unique_ptr<google::protobuf::MessageLite> new_generated(const Descriptor* d) {
  const auto* prototype = generated_prototype(d->full_name());
  return std::unique_ptr<google::protobuf::MessageLite>(prototype ? prototype->New() : nullptr);
}

TEST(RoundTrip, SchemaHoldsEveryMessage) {
  std::set<std::string> names;
  for (const Descriptor* d : all_messages()) names.insert(d->name());
  // The envelopes, one message of each service's family and the nested preedit.
  for (const char* name : {"Request", "Response", "AppConfig", "ComposingRequest", "Preedit",
                           "NextWordResponse", "ToneVariationsResult", "CaseResponse",
                           "LexiconRequest", "HoanaWord", "UserDataResponse", "LearningRecord"}) {
    EXPECT_TRUE(names.count(name)) << name;
  }
}

TEST(RoundTrip, EveryMessageThroughBytesAndText) {
  for (const Descriptor* d : all_messages()) {
    for (int pick = 0; pick < picks_for(d); ++pick) {
      SCOPED_TRACE(d->full_name() + " pick " + std::to_string(pick));
      auto original = new_message(d);
      fill(*original, pick, 0);

      std::vector<const FieldDescriptor*> set_fields;
      original->GetReflection()->ListFields(*original, &set_fields);
      // Each real oneof of n members contributes one set field, so n - 1 are taken off: 16 members
      // lower the count by 15. ListFields leaves out a field without presence that holds its
      // default, so a default value chosen in set_value would fail here.
      int expected_fields = d->field_count();
      for (int i = 0; i < d->oneof_decl_count(); ++i)
        if (!d->oneof_decl(i)->is_synthetic())
          expected_fields -= d->oneof_decl(i)->field_count() - 1;
      EXPECT_EQ(static_cast<int>(set_fields.size()), expected_fields);

      auto generated = new_generated(d);
      ASSERT_NE(generated, nullptr);
      ASSERT_TRUE(from_dynamic(*original, generated.get()));
      const std::string bytes = generated->SerializeAsString();
      EXPECT_EQ(bytes.size(), generated->ByteSizeLong());
      auto decoded = new_generated(d);
      ASSERT_TRUE(decoded->ParseFromString(bytes));
      const auto back = to_dynamic(*decoded);
      ASSERT_NE(back, nullptr);
      // Compared as dynamic messages because the lite classes have no reflection for the
      // differencer.
      EXPECT_TRUE(MessageDifferencer::Equals(*original, *back));

      for (bool single_line : {false, true}) {
        const std::string text = to_text(*generated, single_line);
        for (const FieldDescriptor* f : set_fields) EXPECT_NE(text.find(f->name()), text.npos);
        auto reparsed = new_generated(d);
        auto parsed = parse_text(text, reparsed.get());
        ASSERT_TRUE(parsed) << parsed.error() << "\n" << text;
        EXPECT_TRUE(same_message(*generated, *reparsed)) << text;
      }

      decoded->Clear();
      EXPECT_EQ(decoded->ByteSizeLong(), 0u);
    }
  }
}

}  // namespace
}  // namespace hoana::protos
