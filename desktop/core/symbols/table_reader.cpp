/*
 * Turns the JSON text into a list of categories through a streaming parser's callbacks, without
 * building a document tree. A stack of frames records the open objects and arrays; each new value
 * asks next_slot what its place in the document calls for, and is then stored, opened as a new
 * frame, skipped or refused. Closing a category checks that it is complete and gives it its id. A
 * callback that returns false stops the parse, and the first message recorded becomes the result.
 */
#include "desktop/core/symbols/table_reader.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <optional>

namespace hoana::desktop_core::symbols {
namespace {

using Json = nlohmann::json;

// What a value stands for, from where it sits in the document.
enum class Slot { Document, Categories, Category, Id, Symbols, Symbol, Ignored };

// An open object or array and what it is read as.
struct Frame {
  // CategoryObject is the {"id": …, "symbols": […]} form and CategoryPair the [id, symbols] form;
  // everything below a Skipped frame is skipped as well.
  enum class Role { Top, CategoryList, CategoryObject, CategoryPair, SymbolList, Skipped };
  Role role;
  std::string member;     // the current member's name, in objects
  std::size_t index = 0;  // the next element's position, in a category pair
  bool has_categories = false;
  bool has_id = false;
  bool has_symbols = false;
};

// Reads the document as it streams by, keeping only the categories; the default reader would
// keep the last of two members with one name, and the table wants that refused.
class Reader final : public nlohmann::json_sax<Json> {
 public:
  // The last element is the category being read; symbols are appended to it as they arrive.
  std::vector<SymbolCategory> categories;
  std::string error;

  bool null() override { return mismatch(next_slot(), "null"); }
  bool boolean(bool) override { return mismatch(next_slot(), "a boolean"); }
  bool number_integer(number_integer_t) override { return mismatch(next_slot(), "a number"); }
  bool number_unsigned(number_unsigned_t) override { return mismatch(next_slot(), "a number"); }
  bool number_float(number_float_t, const string_t&) override {
    return mismatch(next_slot(), "a number");
  }
  bool binary(binary_t&) override { return mismatch(next_slot(), "binary data"); }

  bool string(string_t& value) override {
    const Slot slot = next_slot();
    switch (slot) {
      case Slot::Id: {
        // Names match exactly, so "Brackets" is refused while "brackets" is accepted. The id waits
        // in current_id_ until the category closes.
        const auto id = from_json_name(value);
        if (!id) return fail("unknown category id \"" + value + "\"");
        current_id_ = *id;
        return true;
      }
      case Slot::Symbol:
        categories.back().symbols.push_back(std::move(value));
        return true;
      case Slot::Ignored:
        return true;
      default:
        return mismatch(slot, "a string");
    }
  }

  bool start_object(std::size_t) override { return start(false); }
  bool start_array(std::size_t) override { return start(true); }

  // Only the three members the table needs are checked for repeats; other names may recur, as may
  // any name inside a skipped object.
  bool key(string_t& name) override {
    Frame& frame = frames_.back();
    const auto once = [&](bool& seen) {
      if (seen) return fail("repeated member \"" + name + "\"");
      seen = true;
      return true;
    };
    if (frame.role == Frame::Role::Top && name == "categories" && !once(frame.has_categories)) {
      return false;
    }
    if (frame.role == Frame::Role::CategoryObject) {
      if (name == "id" && !once(frame.has_id)) return false;
      if (name == "symbols" && !once(frame.has_symbols)) return false;
    }
    // Moved last, because the checks and the repeat message above still read the name.
    frame.member = std::move(name);
    return true;
  }

  bool end_object() override {
    const Frame& frame = frames_.back();
    if (frame.role == Frame::Role::Top && !frame.has_categories) {
      return fail("missing member \"categories\"");
    }
    if (frame.role == Frame::Role::CategoryObject) {
      // Members may come in either order, so completeness can be judged only here. A member that
      // was seen has also been read, since a value of the wrong type would have stopped the parse.
      if (!frame.has_id) return fail("missing member \"id\"");
      if (!frame.has_symbols) return fail("missing member \"symbols\"");
      categories.back().id = current_id_;
    }
    frames_.pop_back();
    return true;
  }

  bool end_array() override {
    const Frame& frame = frames_.back();
    if (frame.role == Frame::Role::CategoryPair) {
      // index counts the elements met: ["brackets"] ends at 1 and ["brackets", ["()"], 0] at 3,
      // and both are refused.
      if (frame.index != 2) return fail("a category array must hold an id and a symbol list");
      categories.back().id = current_id_;
    }
    frames_.pop_back();
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    // Drop the library's "[json.exception.parse_error.101] " tag; keep its position and reason.
    std::string_view message = e.what();
    if (message.starts_with('[')) {
      const std::size_t close = message.find("] ");
      if (close != std::string_view::npos) message.remove_prefix(close + 2);
    }
    return fail(std::string(message));
  }

 private:
  // Where the value that starts now belongs; also counts the elements of a category pair.
  Slot next_slot() {
    // Call this exactly once for each value, scalar or container, because a category pair's index
    // advances with every call. A second call for one value would take the id's place for the
    // symbol list's.
    if (frames_.empty()) return Slot::Document;
    Frame& parent = frames_.back();
    switch (parent.role) {
      case Frame::Role::Top:
        return parent.member == "categories" ? Slot::Categories : Slot::Ignored;
      case Frame::Role::CategoryList:
        return Slot::Category;
      case Frame::Role::CategoryObject:
        if (parent.member == "id") return Slot::Id;
        if (parent.member == "symbols") return Slot::Symbols;
        return Slot::Ignored;
      case Frame::Role::CategoryPair: {
        const std::size_t index = parent.index++;
        if (index == 0) return Slot::Id;
        if (index == 1) return Slot::Symbols;
        // Beyond two elements: reported when the pair closes.
        return Slot::Ignored;
      }
      case Frame::Role::SymbolList:
        return Slot::Symbol;
      case Frame::Role::Skipped:
        return Slot::Ignored;
    }
    return Slot::Ignored;
  }

  // A value where its slot wants something else; ignored members take anything.
  bool mismatch(Slot slot, std::string_view what) {
    if (slot == Slot::Ignored) return true;
    struct Expectation {
      std::string_view subject;
      std::string_view wanted;
    };
    // Indexed by Slot, so the rows must keep the enum's order from Document to Symbol. Ignored has
    // no row, which is why it returns before the lookup. A number as the id gives "a category id
    // is a number, not a string".
    static constexpr Expectation kExpected[] = {
        {"the document", "an object"},
        {"\"categories\"", "an array"},
        {"a category", "an object or an array"},
        {"a category id", "a string"},
        {"\"symbols\"", "an array"},
        {"a symbol", "a string"},
    };
    const Expectation& expected = kExpected[static_cast<std::size_t>(slot)];
    return fail(std::string(expected.subject) + " is " + std::string(what) + ", not " +
                std::string(expected.wanted));
  }

  bool start(bool array) {
    // The slot is taken before a frame is pushed, while the top of the stack is still the parent.
    const Slot slot = next_slot();
    switch (slot) {
      case Slot::Document:
        if (!array) return open(Frame::Role::Top);
        break;
      case Slot::Categories:
        if (array) return open(Frame::Role::CategoryList);
        break;
      case Slot::Category:
        return open_category(array ? Frame::Role::CategoryPair : Frame::Role::CategoryObject);
      case Slot::Symbols:
        if (array) return open(Frame::Role::SymbolList);
        break;
      case Slot::Ignored:
        // The frame is needed even for ignored content, so that the matching end callback pops it
        // and not its parent.
        return open(Frame::Role::Skipped);
      default:
        break;
    }
    return mismatch(slot, array ? "an array" : "an object");
  }

  bool open(Frame::Role role) {
    frames_.push_back(Frame{role, {}});
    return true;
  }

  bool open_category(Frame::Role role) {
    // Punctuation is a placeholder that the closing callback overwrites; the entry must exist
    // before its symbols arrive.
    categories.push_back(SymbolCategory{SymbolCategoryId::Punctuation, {}});
    return open(role);
  }

  bool fail(std::string message) {
    // The first fault wins, so a later one cannot hide the cause.
    if (error.empty()) error = std::move(message);
    return false;
  }

  std::vector<Frame> frames_;
  SymbolCategoryId current_id_ = SymbolCategoryId::Punctuation;
};

}  // namespace

std::expected<std::vector<SymbolCategory>, std::string> read_categories(std::string_view json) {
  Reader reader;
  try {
    // A false result with no message recorded still has to become an error, otherwise a partly
    // read list would be returned as complete.
    if (!Json::sax_parse(json.begin(), json.end(), &reader) && reader.error.empty()) {
      reader.error = "the document stops early";
    }
  } catch (const std::exception& e) {
    // The reader reports its faults through the handler; anything else is still an answer.
    reader.error = e.what();
  }
  if (!reader.error.empty()) return std::unexpected(std::move(reader.error));
  return std::move(reader.categories);
}

}  // namespace hoana::desktop_core::symbols
