// Writes a seed corpus for hoana_lexicon_fuzz into the directory named by its argument: small
// valid files of each reader, prefixed with the byte that selects the reader.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/dictwriter/association_writer.h"
#include "tools/dictwriter/dictionary_writer.h"
#include "tools/dictwriter/file_output.h"
#include "tools/dictwriter/key_set_writer.h"

namespace dw = hoana::dictwriter;

namespace {

// The selector goes first because the fuzz target takes that byte modulo 3 to pick a reader and
// passes on the rest. A failed write is printed and returned as false.
bool save(const std::filesystem::path& dir, const std::string& name, std::uint8_t selector,
          const std::vector<std::uint8_t>& file) {
  std::vector<std::uint8_t> seed{selector};
  seed.insert(seed.end(), file.begin(), file.end());
  auto ok = dw::write_file_replacing(dir / name, seed);
  if (!ok) std::fprintf(stderr, "%s\n", ok.error().describe().c_str());
  return ok.has_value();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  // An existing directory is no error; a failure to create one throws.
  std::filesystem::create_directories(dir);

  // The records cover both texts present, no hanji, and an empty roman.
  dw::DictionaryWriter dictionary(1);
  (void)dictionary.add({"ts\xC3\xAE\xC3\xA2nn", "\xE6\xAD\xA3", 12, 1, 0x1FFF, 3, 1});
  (void)dictionary.add({"a", std::nullopt, 5, 2, 0, 0, 1});
  (void)dictionary.add({"", "\xE5\x8F\xB0", 0, 4, 1, 9, 0});

  dw::AssociationWriter association;
  const std::vector<hoana::lexicon::association_reader::AssociationEntry> entries = {
      {"\xE9\xA3\x9F", "tsia\xCC\x8Dh", 9, 1}, {"x", "x", 1, 0x100}};
  // The fuzz target looks up ab, abc and five too, so an unchanged seed can reach stored entries.
  for (const char* key : {"ab", "abc", "five", "\xE6\x88\x91", "\xE6\x88\x91\x01gu\xC3\xA1"}) {
    (void)association.add(key, entries);
  }

  std::vector<std::string> keys;
  for (std::uint32_t id = 1; id <= 40; ++id) {
    // Ids 5 and 10 both give the text tl:a, so one text has several ids; id 1 gives tl:ab here and
    // tl:B below.
    keys.push_back(dw::dictionary_key("tl:a" + std::string(id % 5, 'b'), id));
    keys.push_back(dw::dictionary_key(std::string("tl:") + static_cast<char>('A' + id), id));
  }
  keys.push_back(dw::dictionary_key("hanzi:\xE5\x8F\xB0", 3));
  // The loop leaves tl:ab ahead of tl:B, which is not byte order. Sorting must also precede
  // unique, which drops only neighbouring duplicates.
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

  bool ok = save(dir, "dictionary", 0, dictionary.finish().value()) &&
            save(dir, "association", 1, association.finish().value());
  for (auto v : {dw::KeySetVersion::V1, dw::KeySetVersion::V2, dw::KeySetVersion::V3}) {
    const std::string name = "fst_v" + std::to_string(static_cast<int>(v));
    // After a failed save, && skips both building and writing the remaining versions, and the exit
    // status is 1.
    ok = ok && save(dir, name, 2, dw::build_key_set(keys, v).value());
  }
  return ok ? 0 : 1;
}
