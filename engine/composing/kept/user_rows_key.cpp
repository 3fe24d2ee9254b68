#include "engine/composing/kept/user_rows_key.h"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/composing/kept/key_text.h"
#include "engine/ranking/context.h"
#include "engine/ranking/score.h"

namespace hoana::composing::kept {

namespace {

// Every (display, reading, value) of map in sorted order, each value written by put_value.
template <typename V, typename PutValue>
void put_by_display(std::string& out, const ranking::ByDisplay<V>& map, PutValue put_value) {
  std::vector<std::tuple<std::string_view, std::string_view, const V*>> entries;
  for (const auto& [display, readings] : map) {
    for (const auto& [reading, value] : readings) entries.emplace_back(display, reading, &value);
  }
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
  });
  put_number(out, entries.size());
  for (const auto& [display, reading, value] : entries) {
    put_text(out, display);
    put_text(out, reading);
    put_value(*value);
  }
}

}  // namespace

std::string user_rows_key(const continuous::AssemblyInput& in) {
  return user_rows_usage_key(in) + user_rows_key_without_usage(in);
}

std::string user_rows_usage_key(const continuous::AssemblyInput& in) {
  std::string out;
  // The clock ranks only through the decay of usage rows: without them a later key of the same
  // rows takes what an earlier one ranked, though the desktop's clock moved on.
  if (!in.frequency.by_display.empty()) put_number(out, in.now_ms);
  out += 'f';
  put_by_display(out, in.frequency.by_display, [&](const ranking::score::FrequencyData& data) {
    put_number(out, static_cast<std::uint32_t>(data.count));
    put_number(out, static_cast<std::uint64_t>(data.last_used_ms));
  });
  return out;
}

std::string user_rows_key_without_usage(const continuous::AssemblyInput& in) {
  std::string out;
  out += 'r';
  put_by_display(out, in.context.by_display, [&](std::uint8_t rank) { put_number(out, rank); });
  put_user_words(out, in.custom, in.learned);
  return out;
}

}  // namespace hoana::composing::kept
