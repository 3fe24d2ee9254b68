/*
 * Makes custom dictionary rows with their ids and timestamps, hashes the identity used to find
 * duplicates, and deals fresh ids out again in sorted order. Both sorting functions build a list
 * of row positions and pass it to `hand_out_ids`, which moves only the ids and leaves the rows in
 * place.
 */
#include "engine/userdata/custom/custom_dictionary_row.h"

#include <uuid/uuid.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

#include "engine/userdata/timestamp.h"

namespace hoana::userdata::custom_dictionary {

std::size_t CustomDictionaryIdentityHash::operator()(
    const CustomDictionaryIdentity& identity) const {
  const std::size_t a = std::hash<std::string>{}(identity.roman);
  const std::size_t b = std::hash<std::string>{}(identity.hanzi);
  // Mixing in shifted copies of `a` makes the order of the two texts count; a plain XOR would give
  // 0 whenever both are equal.
  return a ^ (b + 0x9E3779B97F4A7C15ULL + (a << 6) + (a >> 2));
}

std::string new_entry_id() {
  uuid_t uuid;
  uuid_generate_random(uuid);
  // 36 characters and the terminating zero that `uuid_unparse_upper` writes.
  char text[37];
  uuid_unparse_upper(uuid, text);
  return std::string(text, 36);
}

namespace {

// Gives the smallest of the rows' ids to rows[order[0]], the next to rows[order[1]], and so on.
void hand_out_ids(std::span<CustomDictionaryRow> rows, std::span<const std::size_t> order) {
  // `order` must name each row exactly once. Ids C, A, B with order 2, 0, 1 give row 2 A, row 0 B
  // and row 1 C.
  std::vector<std::string> ids;
  ids.reserve(rows.size());
  for (CustomDictionaryRow& row : rows) ids.push_back(std::move(row.id));
  std::ranges::sort(ids);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[order[i]].id = std::move(ids[i]);
}

std::vector<std::size_t> list_order(std::size_t size) {
  std::vector<std::size_t> order(size);
  std::iota(order.begin(), order.end(), std::size_t{0});
  return order;
}

}  // namespace

void sort_fresh_ids(std::span<CustomDictionaryRow> rows) {
  hand_out_ids(rows, list_order(rows.size()));
}

bool written_before(const CustomDictionaryRow& a, const CustomDictionaryRow& b) {
  return a.roman < b.roman;
}

void sort_fresh_ids_in_write_order(std::span<CustomDictionaryRow> rows) {
  std::vector<std::size_t> order = list_order(rows.size());
  // Stable, as is the import's own sort, so equal readings get ids in list order.
  std::ranges::stable_sort(
      order, [&](std::size_t a, std::size_t b) { return written_before(rows[a], rows[b]); });
  hand_out_ids(rows, order);
}

CustomDictionaryRow CustomDictionaryRow::create(std::string roman, std::string hanzi) {
  return with_id(new_entry_id(), std::move(roman), std::move(hanzi));
}

CustomDictionaryRow CustomDictionaryRow::with_id(std::string id, std::string roman,
                                                 std::string hanzi) {
  // Read once, so both timestamps of a new row are equal.
  std::string now = timestamp::utc_timestamp_now();
  return {std::move(id), std::move(roman), std::move(hanzi), now, now};
}

}  // namespace hoana::userdata::custom_dictionary
