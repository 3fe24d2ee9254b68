// libFuzzer target for the three dictionary readers. The first byte picks the reader, the rest
// is the file. Built by the fuzz preset only; seeds come from hoana_lexicon_fuzz_seeds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/lexicon/association_reader.h"
#include "engine/lexicon/dictionary_reader.h"
#include "engine/lexicon/prefix_index.h"

namespace {

namespace lx = hoana::lexicon;

// Counts the transitions a scan follows and prunes everything past the budget. It matches no
// key, so a scan with it walks the whole set unless the budget runs out.
struct Budget {
  std::size_t* steps;
  std::size_t max;
  using State = bool;
  State start() const { return true; }
  State accept(State, std::uint8_t) const { return ++*steps <= max; }
  bool is_match(State) const { return false; }
  bool can_match(State live) const { return live; }
};

void fuzz_dictionary(std::span<const std::uint8_t> file) {
  auto reader = lx::dictionary_reader::DictionaryReader::from_bytes(file);
  if (!reader) return;
  const std::uint32_t last = std::min<std::uint32_t>(reader->record_count(), 4096) + 1;
  for (std::uint32_t id = 0; id <= last; ++id) (void)reader->record(id);
  (void)reader->record(0xFFFFFFFF);
}

void fuzz_association(std::span<const std::uint8_t> file) {
  auto reader = lx::association_reader::AssociationReader::from_bytes(file);
  if (!reader) return;
  const std::string tail(file.end() - std::min<std::size_t>(file.size(), 6), file.end());
  for (const std::string& key : {std::string("ab"), std::string("abc"), std::string("\xE6\x88\x91"),
                                 lx::association_reader::word_key("\xE6\x88\x91", "gu\xC3\xA1"),
                                 std::string("five"), tail}) {
    (void)reader->lookup(key, 16, {0, true});
    (void)reader->lookup(key, 2, {0x3, false});
  }
}

void fuzz_prefix_index(std::span<const std::uint8_t> file) {
  auto index = lx::prefix_index::PrefixIndex::from_bytes(file);
  if (!index) return;
  const lx::key_set::KeySet& set = index->key_set();
  (void)set.contains("");
  (void)set.contains("tl:a");

  // A damaged set can hold exponentially many paths; query it only when a full walk is cheap,
  // since every lookup walks a part of it.
  std::size_t steps = 0;
  const Budget budget{&steps, 100000};
  auto walk = set.stream(budget);
  while (walk.next()) {
  }
  if (steps > budget.max) return;

  std::vector<std::string> keys;
  const lx::key_set::AlwaysMatch all;
  auto stream = set.stream(all);
  while (keys.size() < 16) {
    auto key = stream.next();
    if (!key) break;
    keys.emplace_back(*key);
  }
  for (const std::string& key : keys) {
    (void)set.contains(key);
    const std::string text = key.size() > 5 ? key.substr(0, key.size() - 5) : key;
    (void)index->lookup_exact(text);
    for (std::size_t n = 1; n <= text.size() && n <= 6; ++n) {
      (void)index->lookup_prefix(text.substr(0, n));
      (void)index->lookup_prefix_shortest_first(text.substr(0, n), 8);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // libFuzzer hands over a buffer of exactly this size, so reads past the file are caught.
  const std::span<const std::uint8_t> file(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      fuzz_dictionary(file);
      break;
    case 1:
      fuzz_association(file);
      break;
    default:
      fuzz_prefix_index(file);
  }
  return 0;
}
