/*
 * Reads backup text in two passes: the first follows the parse events to find syntax errors and
 * repeated members, the second builds the JSON tree, from which members are taken by name and
 * checked for type. A missing member reads as empty, zero or unset, one of the wrong type ends the
 * reading, and unknown members are ignored. Errors travel as plain messages until the last step
 * wraps them as NotBackup. Only form is judged here; empty words and odd counts are left to the
 * importer.
 */
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/userdata/backup_document.h"

namespace hoana::userdata::backup {

namespace {

using nlohmann::json;

template <typename T>
using Read = std::expected<T, std::string>;

// Makes the start of a message, such as "count" of a frequency entry.
std::string where(std::string_view key, std::string_view owner) {
  return "\"" + std::string(key) + "\" of " + std::string(owner);
}

Read<std::string> string_member(const json& object, std::string_view key, std::string_view owner,
                                bool null_allowed = false) {
  // A missing member, an allowed null and an empty string all give the same result. Where null is
  // not allowed it fails like any other value that is not a string.
  const auto found = object.find(key);
  if (found == object.end() || (null_allowed && found->is_null())) return std::string();
  if (!found->is_string()) return std::unexpected(where(key, owner) + " is not a string");
  return found->get<std::string>();
}

// Integers only: no fraction, no exponent, nothing beyond the signed 64-bit range.
Read<std::optional<std::int64_t>> integer_member(const json& object, std::string_view key,
                                                 std::string_view owner, bool null_allowed) {
  const auto found = object.find(key);
  if (found == object.end() || (null_allowed && found->is_null())) return std::nullopt;
  // The parser stores 5 as unsigned and -5 as signed, hence the two branches. 1.0 and 1e3 are
  // stored as floating point, as are integers too large for 64 bits, and fall through to the
  // error.
  if (found->is_number_unsigned() &&
      found->get<std::uint64_t>() <=
          static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return static_cast<std::int64_t>(found->get<std::uint64_t>());
  }
  // is_number_integer is also true for unsigned values. Without the second test,
  // 9223372036854775808, which just failed the range check above, would be read here as a negative
  // number.
  if (found->is_number_integer() && !found->is_number_unsigned()) {
    return found->get<std::int64_t>();
  }
  return std::unexpected(where(key, owner) + " is not a signed 64-bit integer");
}

Read<std::int64_t> count_member(const json& object, std::string_view key, std::string_view owner) {
  // Null is refused, while a missing member gives 0. The document's version is read this way too,
  // so 0 there also means that none was given.
  auto value = integer_member(object, key, owner, false);
  if (!value) return std::unexpected(value.error());
  return value->value_or(0);
}

// Every array element must be an object; a missing array reads as empty.
template <typename T, typename ReadEntry>
Read<std::vector<T>> entries(const json& root, std::string_view key, std::string_view owner,
                             ReadEntry read_entry) {
  std::vector<T> read;
  const auto found = root.find(key);
  // Only a missing member reads as empty; a null is present, is no array and fails below.
  if (found == root.end()) return read;
  if (!found->is_array()) return std::unexpected("\"" + std::string(key) + "\" is not an array");
  read.reserve(found->size());
  for (const json& element : *found) {
    if (!element.is_object()) return std::unexpected(std::string(owner) + " is not an object");
    auto entry = read_entry(element);
    // One bad element fails the whole array, so no part of a damaged list reaches the stores.
    if (!entry) return std::unexpected(entry.error());
    read.push_back(std::move(*entry));
  }
  return read;
}

Read<BackupCustomEntry> custom_entry(const json& entry) {
  constexpr std::string_view kOwner = "a custom entry";
  auto hanzi = string_member(entry, "hanzi", kOwner);
  if (!hanzi) return std::unexpected(hanzi.error());
  auto origin = integer_member(entry, "origin", kOwner, true);
  if (!origin) return std::unexpected(origin.error());
  auto roman = string_member(entry, "roman", kOwner);
  if (!roman) return std::unexpected(roman.error());
  // Only the outer expected is unwrapped: *origin is itself an optional and stays unset when the
  // member was missing or null.
  return BackupCustomEntry{std::move(*hanzi), std::move(*roman), *origin};
}

Read<frequency::FrequencyEntry> frequency_entry(const json& entry) {
  constexpr std::string_view kOwner = "a frequency entry";
  auto count = count_member(entry, "count", kOwner);
  if (!count) return std::unexpected(count.error());
  // Checked for its type and then dropped, since the entry has no field for a time.
  if (auto last_used = string_member(entry, "lastUsed", kOwner); !last_used) {
    return std::unexpected(last_used.error());
  }
  auto tl = string_member(entry, "tl", kOwner, true);
  if (!tl) return std::unexpected(tl.error());
  auto word = string_member(entry, "word", kOwner);
  if (!word) return std::unexpected(word.error());
  return frequency::FrequencyEntry{std::move(*word), std::move(*tl), *count};
}

Read<association::AssociationRow> association_entry(const json& entry) {
  constexpr std::string_view kOwner = "an association entry";
  auto count = count_member(entry, "count", kOwner);
  if (!count) return std::unexpected(count.error());
  if (auto last_used = string_member(entry, "lastUsed", kOwner); !last_used) {
    return std::unexpected(last_used.error());
  }
  // Null is refused here but accepted for prevTl below.
  auto next_tl = string_member(entry, "nextTl", kOwner);
  if (!next_tl) return std::unexpected(next_tl.error());
  auto next_word = string_member(entry, "nextWord", kOwner);
  if (!next_word) return std::unexpected(next_word.error());
  auto prev_tl = string_member(entry, "prevTl", kOwner, true);
  if (!prev_tl) return std::unexpected(prev_tl.error());
  auto prev_word = string_member(entry, "prevWord", kOwner);
  if (!prev_word) return std::unexpected(prev_word.error());
  return association::AssociationRow{std::move(*prev_word), std::move(*prev_tl),
                                     std::move(*next_word), std::move(*next_tl), *count};
}

// The reader keeps the last of two equal members silently, so a first pass over the events
// alone looks for them (and for every syntax error) before the document is built. The
// library's own callback for this rescans the parent array at every object's end, which is
// quadratic in the number of entries.
class DuplicateFinder final : public nlohmann::json_sax<json> {
 public:
  const std::optional<std::string>& failure() const { return failure_; }

  // Values cannot repeat a member name, so these callbacks only return true, which tells the
  // parser to go on.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override {
    // Each open object gets its own set, so "word" may occur in every entry of a list, and a
    // nested object may reuse a name of the one around it.
    open_objects_.emplace_back();
    return true;
  }
  bool key(string_t& name) override {
    // Keys arrive only inside an object, so the stack is not empty and its last set is the
    // innermost object's. Escapes are already resolved in the name, so two spellings of one name
    // count as equal. Returning false stops the parse at once.
    if (open_objects_.back().insert(name).second) return true;
    failure_ = "member \"" + name + "\" occurs twice";
    return false;
  }
  bool end_object() override {
    open_objects_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& error) override {
    // Copied as text, since the exception is only lent for the length of this call.
    failure_ = error.what();
    return false;
  }

 private:
  // One set of names per object not yet closed, innermost last; it grows and shrinks with the
  // nesting.
  std::vector<std::unordered_set<std::string>> open_objects_;
  std::optional<std::string> failure_;
};

Read<json> parse(std::string_view text) {
  DuplicateFinder finder;
  // False means that a callback stopped the parse, by a repeated name or a syntax error. The
  // fallback text covers a stop that left no message.
  if (!json::sax_parse(text.begin(), text.end(), &finder)) {
    return std::unexpected(finder.failure().value_or("unreadable JSON"));
  }
  // The library reports errors by throwing; none is left after the first pass, but any that
  // came would end here as the reader's message.
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::exception& failure) {
    return std::unexpected(std::string(failure.what()));
  }
}

Read<BackupDocument> read(std::string_view text) {
  auto root = parse(text);
  if (!root) return std::unexpected(root.error());
  // The first pass accepts any JSON value, and find on an array or a number merely finds nothing.
  // Without this check the text [] would read as an empty document of version 0.
  if (!root->is_object()) return std::unexpected(std::string("the document is not an object"));
  constexpr std::string_view kOwner = "the document";
  BackupDocument document;
  auto version = count_member(*root, "version", kOwner);
  if (!version) return std::unexpected(version.error());
  document.version = *version;
  // The pairs are copies, but their pointers lead into document, so the assignment fills its
  // fields.
  for (auto [key, target] : {std::pair{"appVersion", &document.app_version},
                             std::pair{"exportedAt", &document.exported_at},
                             std::pair{"platform", &document.platform}}) {
    auto value = string_member(*root, key, kOwner);
    if (!value) return std::unexpected(value.error());
    *target = std::move(*value);
  }
  // The owner text is used for an element that is no object; the entry readers name the same owner
  // in their own messages.
  auto custom =
      entries<BackupCustomEntry>(*root, "customDictionary", "a custom entry", custom_entry);
  if (!custom) return std::unexpected(custom.error());
  document.custom_dictionary = std::move(*custom);
  auto frequency = entries<frequency::FrequencyEntry>(*root, "userFrequency", "a frequency entry",
                                                      frequency_entry);
  if (!frequency) return std::unexpected(frequency.error());
  document.user_frequency = std::move(*frequency);
  auto association = entries<association::AssociationRow>(
      *root, "userAssociation", "an association entry", association_entry);
  if (!association) return std::unexpected(association.error());
  document.user_association = std::move(*association);
  return document;
}

}  // namespace

std::expected<BackupDocument, BackupError> read_document(std::string_view text) {
  auto document = read(text);
  if (!document) return std::unexpected(BackupError::not_backup(std::move(document.error())));
  // *document is an lvalue, so without the move the whole document with its lists would be copied
  // into the result.
  return std::move(*document);
}

}  // namespace hoana::userdata::backup
