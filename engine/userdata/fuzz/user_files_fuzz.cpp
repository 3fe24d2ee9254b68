// libFuzzer target for the user's files that come from outside: the first byte picks the
// custom-word CSV or the backup document, the rest is the file; what either reader takes is
// written out again. Built by the fuzz preset only.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/userdata/backup_document.h"
#include "engine/userdata/custom/custom_dictionary_csv.h"

namespace {

namespace csv = hoana::userdata::csv;

void fuzz_csv(std::string_view text) {
  auto rows = csv::CustomDictionaryCSV::decode_bytes(text, 1000);
  if (rows) (void)csv::CustomDictionaryCSV::encode(*rows);
}

void fuzz_backup(std::string_view text) {
  auto document = hoana::userdata::backup::read_document(text);
  if (!document) return;
  (void)hoana::userdata::backup::write_document(*document);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    fuzz_csv(file);
  } else {
    fuzz_backup(file);
  }
  return 0;
}
