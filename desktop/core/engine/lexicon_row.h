// Dictionary search hits and source filters as the settings pages use them.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace hoana::engine {
class HoanaWord;
class DictionaryFiltersResponse;
}  // namespace hoana::engine

namespace hoana::desktop_core::engine::lexicon {

// The protocol's source codes 1 to 13, in the same order (code minus one).
enum class DictionarySource : std::uint8_t {
  Kautian = 0,
  Hoanatv,
  Ihoana,
  Sitbut,
  Taihoa,
  Taijit,
  Kungge,
  Stti,
  Khpoo,
  Khiin,
  Lkk,
  Dev,
  Custom,
};

// The source of a wire code; codes 0 and above 13 have none.
std::optional<DictionarySource> source_from_code(int code);
// The lower-case name of the protocol's code ("kautian" … "custom"), for tools and records.
std::string_view source_name(DictionarySource source);

struct LexiconRow {
  std::int64_t id = 0;
  std::string roman;
  std::optional<std::string> hanji;
  // In the wire order, repeats kept; unknown codes dropped.
  std::vector<DictionarySource> sources;

  static LexiconRow from_wire(hoana::engine::HoanaWord word);
  bool operator==(const LexiconRow&) const = default;
};

struct DictionaryFilters {
  std::uint32_t dictionary_filter_bitmask = 0;
  std::set<DictionarySource> enabled_sources;

  static DictionaryFilters from_wire(const hoana::engine::DictionaryFiltersResponse& response);
  bool operator==(const DictionaryFilters&) const = default;
};

}  // namespace hoana::desktop_core::engine::lexicon
