// The settings file's JSON form. Reading goes through SAX events so that a repeated "revision"
// or "values" member is an error rather than silently the last one, and so that every error
// names its line and column.
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "desktop/core/settings/document.h"
#include "desktop/core/settings/setting_keys.h"

namespace hoana::desktop_core::settings::document {
namespace {

using nlohmann::json;

// Deeper values would make the recursive writer and copies of the document deep as well.
constexpr int kMaxDepth = 128;

// Hands the text to the parser and remembers how far it has read, which is where the token
// that an event reports ends.
struct TrackedIterator {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  const char* at = nullptr;
  const char** read_up_to = nullptr;

  reference operator*() const { return *at; }
  TrackedIterator& operator++() {
    *read_up_to = ++at;
    return *this;
  }
  TrackedIterator operator++(int) {
    TrackedIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const TrackedIterator& other) const { return at == other.at; }
};

JsonError error_at(std::string_view text, std::size_t offset, std::string what) {
  offset = std::min(offset, text.size());
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  const std::size_t column = offset - line_start;
  what += " at line " + std::to_string(line) + ", column " + std::to_string(column);
  return JsonError{std::move(what), line, column};
}

enum class Slot { Revision, Values, Skip };

class DocumentReader {
 public:
  DocumentReader(std::string_view text, const char* const* read_up_to)
      : text_(text), read_up_to_(read_up_to) {}

  bool null() { return scalar(json(nullptr), "null"); }
  bool boolean(bool value) { return scalar(json(value), "boolean"); }
  bool number_integer(json::number_integer_t value) {
    return scalar(json(value), value < 0 ? "negative integer" : "integer");
  }
  bool number_unsigned(json::number_unsigned_t value) { return scalar(json(value), nullptr); }
  bool number_float(json::number_float_t value, const std::string&) {
    return scalar(json(value), "floating point number");
  }
  bool string(std::string& value) { return scalar(json(std::move(value)), "string"); }
  bool binary(json::binary_t&) { return fail("unexpected binary value"); }
  bool start_object(std::size_t) { return start_container(true); }
  bool start_array(std::size_t) { return start_container(false); }
  bool end_object() { return end_container(); }
  bool end_array() { return end_container(); }
  bool key(std::string& name);
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e);

  std::expected<SettingsDocument, JsonError> finish(bool parsed) {
    if (!parsed) return std::unexpected(std::move(*error_));
    return SettingsDocument(revision_, std::move(values_));
  }

 private:
  // `kind` names the value's JSON type for messages; nullptr for an unsigned integer.
  bool scalar(json value, const char* kind);
  bool start_container(bool is_object);
  bool end_container();
  std::optional<Slot> enter_top_member();
  bool fail(std::string what) {
    error_ =
        error_at(text_, static_cast<std::size_t>(*read_up_to_ - text_.data()), std::move(what));
    return false;
  }
  bool wrong_type(const char* kind, const char* expected) {
    return fail(std::string("invalid type: ") + kind + ", expected " + expected);
  }
  void add_to_open_value(json value);

  std::string_view text_;
  const char* const* read_up_to_;
  std::optional<JsonError> error_;

  int depth_ = 0;  // containers open around the next event
  bool top_is_object_ = true;
  Slot slot_ = Slot::Skip;  // what the next top-level member is
  bool seen_revision_ = false;
  bool seen_values_ = false;
  std::size_t elements_ = 0;  // top-level array elements begun
  int skip_from_ = -1;        // depth of a skipped container's contents, -1 when not skipping
  std::string entry_key_;     // key of the "values" entry being read
  std::string nested_key_;    // key of the next member of an object inside an entry
  json entry_;                // an entry that is an array or an object, while it is read
  std::vector<json*> open_;   // the containers of `entry_` still open, innermost last

  std::uint64_t revision_ = 0;
  Values values_;
};

bool DocumentReader::key(std::string& name) {
  if (skip_from_ >= 0) return true;
  if (!open_.empty()) {
    nested_key_ = std::move(name);
    return true;
  }
  if (depth_ == 2) {
    entry_key_ = std::move(name);
    return true;
  }
  // A top-level member.
  if (name == "revision") {
    if (seen_revision_) return fail("duplicate field `revision`");
    seen_revision_ = true;
    slot_ = Slot::Revision;
  } else if (name == "values") {
    if (seen_values_) return fail("duplicate field `values`");
    seen_values_ = true;
    slot_ = Slot::Values;
  } else {
    slot_ = Slot::Skip;
  }
  return true;
}

std::optional<Slot> DocumentReader::enter_top_member() {
  if (top_is_object_) return slot_;
  const std::size_t index = elements_++;
  if (index == 0) return Slot::Revision;
  if (index == 1) return Slot::Values;
  fail("invalid length " + std::to_string(index + 1) +
       ", expected struct SettingsDocument with 2 elements");
  return std::nullopt;
}

void DocumentReader::add_to_open_value(json value) {
  json& parent = *open_.back();
  if (parent.is_array()) {
    parent.push_back(std::move(value));
  } else {
    parent[nested_key_] = std::move(value);  // a repeated member keeps the later value
  }
}

bool DocumentReader::scalar(json value, const char* kind) {
  if (skip_from_ >= 0) return true;
  if (!open_.empty()) {
    add_to_open_value(std::move(value));
    return true;
  }
  if (depth_ == 0) return wrong_type(kind ? kind : "integer", "struct SettingsDocument");
  if (depth_ == 2) {
    values_.insert_or_assign(std::move(entry_key_), std::move(value));
    return true;
  }
  const std::optional<Slot> slot = enter_top_member();
  if (!slot) return false;
  switch (*slot) {
    case Slot::Revision:
      if (kind != nullptr) return wrong_type(kind, "u64");
      revision_ = value.get<std::uint64_t>();
      return true;
    case Slot::Values:
      return wrong_type(kind ? kind : "integer", "a map");
    case Slot::Skip:
      return true;
  }
  return true;
}

bool DocumentReader::start_container(bool is_object) {
  if (depth_ >= kMaxDepth) return fail("recursion limit exceeded");
  const int parent_depth = depth_++;
  if (skip_from_ >= 0) return true;
  if (!open_.empty()) {
    add_to_open_value(is_object ? json::object() : json::array());
    json& parent = *open_.back();
    open_.push_back(parent.is_array() ? &parent.back() : &parent[nested_key_]);
    return true;
  }
  if (parent_depth == 0) {
    top_is_object_ = is_object;
    return true;
  }
  if (parent_depth == 2) {
    entry_ = is_object ? json::object() : json::array();
    open_.push_back(&entry_);
    return true;
  }
  const std::optional<Slot> slot = enter_top_member();
  if (!slot) return false;
  const char* kind = is_object ? "map" : "sequence";
  switch (*slot) {
    case Slot::Revision:
      return wrong_type(kind, "u64");
    case Slot::Values:
      if (!is_object) return wrong_type(kind, "a map");
      return true;
    case Slot::Skip:
      skip_from_ = depth_;
      return true;
  }
  return true;
}

bool DocumentReader::end_container() {
  --depth_;
  if (skip_from_ >= 0) {
    if (depth_ < skip_from_) skip_from_ = -1;
    return true;
  }
  if (!open_.empty()) {
    open_.pop_back();
    if (open_.empty()) values_.insert_or_assign(std::move(entry_key_), std::move(entry_));
  }
  return true;
}

bool DocumentReader::parse_error(std::size_t position, const std::string&,
                                 const nlohmann::detail::exception& e) {
  // The reader's own text already names the place; only its "[json.exception...] " tag goes.
  std::string what = e.what();
  if (const std::size_t tag_end = what.find("] ");
      !what.empty() && what.front() == '[' && tag_end != std::string::npos) {
    what.erase(0, tag_end + 2);
  }
  // The reader counts lines and columns as its message shows them; take them from there.
  JsonError located = error_at(text_, position, "");
  if (const std::size_t at = what.find(" at line "); at != std::string::npos) {
    std::sscanf(what.c_str() + at, " at line %zu, column %zu", &located.line, &located.column);
  }
  error_ = JsonError{std::move(what), located.line, located.column};
  return false;
}

}  // namespace

std::expected<SettingsDocument, JsonError> SettingsDocument::from_json(std::string_view text) {
  const char* read_up_to = text.data();
  DocumentReader reader(text, &read_up_to);
  const TrackedIterator first{text.data(), &read_up_to};
  const TrackedIterator last{text.data() + text.size(), &read_up_to};
  const bool parsed = json::sax_parse(first, last, &reader);
  auto document = reader.finish(parsed);
  if (!document) return document;

  // Older versions kept "no separator" as a switch of its own.
  auto& values = document->values_;
  if (const auto legacy = values.find(kHyphenlessRomanEnabled); legacy != values.end()) {
    const bool hyphenless = legacy->second.is_boolean() && legacy->second.get<bool>();
    values.erase(legacy);
    if (hyphenless && !values.contains(kSyllableSeparator.name)) {
      values.emplace(std::string(kSyllableSeparator.name), json("none"));
    }
  }
  return document;
}

std::string SettingsDocument::to_json() const {
  json entries = json::object();
  for (const auto& [name, value] : values_) entries.emplace(name, value);
  json root = json::object();
  root.emplace("revision", revision_);
  root.emplace("values", std::move(entries));
  // The two members come out in this order because the writer orders keys byte-wise.
  return root.dump(2, ' ', false, json::error_handler_t::replace);
}

}  // namespace hoana::desktop_core::settings::document
