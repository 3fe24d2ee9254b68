#include "engine/composing/user_rows_key.h"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/ranking/context.h"
#include "engine/ranking/score.h"

namespace hoana::composing::continuous {

namespace {

void put_number(std::string& out, std::uint64_t n) {
  out += std::to_string(n);
  out += ',';
}

void put_text(std::string& out, std::string_view text) {
  put_number(out, text.size());
  out += text;
}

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

std::string user_rows_key(const AssemblyInput& in) {
  return user_rows_usage_key(in) + user_rows_key_without_usage(in);
}

std::string user_rows_usage_key(const AssemblyInput& in) {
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

std::string user_rows_key_without_usage(const AssemblyInput& in) {
  std::string out;
  out += 'r';
  put_by_display(out, in.context.by_display, [&](std::uint8_t rank) { put_number(out, rank); });
  out += 'c';
  put_number(out, in.custom.size());
  for (const lexicon::continuous::CustomEntry& entry : in.custom) {
    put_text(out, entry.roman);
    out += entry.hanji ? 'h' : '-';
    if (entry.hanji) put_text(out, *entry.hanji);
  }
  out += 'l';
  put_number(out, in.learned.size());
  for (const lexicon::continuous::LearnedEntry& entry : in.learned) {
    put_text(out, entry.hanji);
    put_text(out, entry.canonical_tl);
  }
  return out;
}

}  // namespace hoana::composing::continuous
