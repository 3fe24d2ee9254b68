// The field table the decode-failure walk reads agrees with the schema's descriptors: every
// message, every field, the kinds the walk tells apart and the type a message field holds.
#include "protos/schema_table.h"

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "protos/schema_pool.h"

namespace hoana::protos {
namespace {

using google::protobuf::FieldDescriptor;
using schema::FieldKind;

bool packable(FieldKind k) {
  return k == FieldKind::kPackableVarint || k == FieldKind::kPackableFixed32 ||
         k == FieldKind::kPackableFixed64;
}

// Checks both directions: each table row is looked up in the descriptors, then each descriptor
// among the names the table listed.
TEST(SchemaTable, AgreesWithTheDescriptors) {
  const auto messages = schema::all_messages();
  const auto fields = schema::all_fields();
  std::set<std::string> listed;
  for (const auto& m : messages) {
    SCOPED_TRACE(std::string(m.full_name));
    listed.insert(std::string(m.full_name));
    const auto* d = schema_pool().FindMessageTypeByName(std::string(m.full_name));
    ASSERT_NE(d, nullptr);
    // Equal counts, strictly rising numbers and a descriptor found for each number together prove
    // that no field is missing or doubled.
    ASSERT_EQ(static_cast<int>(m.field_count), d->field_count());
    // Has to stop the test, or the loop below would index past the field table.
    ASSERT_LE(m.first_field + m.field_count, fields.size());
    for (std::uint32_t i = 0; i < m.field_count; ++i) {
      const auto& f = fields[m.first_field + i];
      // The walk finds fields by binary search.
      if (i > 0) {
        EXPECT_LT(fields[m.first_field + i - 1].number, f.number);
      }
      const auto* fd = d->FindFieldByNumber(static_cast<int>(f.number));
      ASSERT_NE(fd, nullptr) << f.number;
      EXPECT_EQ(f.name, fd->name());
      // Comparing two booleans catches both mistakes: a string field given another kind, and the
      // string kind given to another field.
      EXPECT_EQ(f.kind == FieldKind::kString, fd->type() == FieldDescriptor::TYPE_STRING);
      EXPECT_EQ(f.kind == FieldKind::kBytes, fd->type() == FieldDescriptor::TYPE_BYTES);
      EXPECT_EQ(f.kind == FieldKind::kMessage, fd->type() == FieldDescriptor::TYPE_MESSAGE);
      EXPECT_EQ(packable(f.kind), fd->is_packable()) << fd->name();
      // message_type() is null for scalars, strings and enums, whose rows must carry -1. For the
      // rest the index must lead to the row of the very type the field holds.
      if (fd->message_type() == nullptr) {
        EXPECT_EQ(f.message, -1) << fd->name();
      } else {
        ASSERT_GE(f.message, 0) << fd->name();
        ASSERT_LT(static_cast<std::size_t>(f.message), messages.size());
        EXPECT_EQ(messages[static_cast<std::size_t>(f.message)].full_name,
                  fd->message_type()->full_name());
      }
    }
  }
  // Every message of every file of the schema, nested ones and map entries included.
  const auto* file = schema_pool().FindFileByName("protos/envelope.proto");
  ASSERT_NE(file, nullptr);
  std::set<const google::protobuf::FileDescriptor*> files = {file};
  // Adds the files that envelope.proto imports directly; their own imports are not followed.
  for (int i = 0; i < file->dependency_count(); ++i) files.insert(file->dependency(i));
  std::size_t count = 0;
  auto visit = [&](auto&& self, const google::protobuf::Descriptor* d) -> void {
    ++count;
    EXPECT_TRUE(listed.count(d->full_name())) << d->full_name();
    for (int i = 0; i < d->nested_type_count(); ++i) self(self, d->nested_type(i));
  };
  for (const auto* f : files)
    for (int i = 0; i < f->message_type_count(); ++i) visit(visit, f->message_type(i));
  // With each visited descriptor found in the list, equal counts leave no room for a duplicate or
  // a leftover row in the table.
  EXPECT_EQ(count, messages.size());
}

}  // namespace
}  // namespace hoana::protos
