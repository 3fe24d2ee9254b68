// The text a candidate list is for and the word before it, from which the dispatcher gathers
// user rows and the next-word context.
#pragma once

#include <string>
#include <variant>

namespace hoana::composing::handle {

namespace list_context {
// No word of the composition precedes the list: ask the next-word engine.
struct FromNextWord {
  bool operator==(const FromNextWord&) const = default;
};
// A word precedes the list but carries nothing to rank by.
struct NoContext {
  bool operator==(const NoContext&) const = default;
};
struct Word {
  std::string text;
  std::string tl;
  bool operator==(const Word&) const = default;
};
}  // namespace list_context

using ListContext =
    std::variant<list_context::FromNextWord, list_context::NoContext, list_context::Word>;

struct PendingSnapshot {
  std::string pending;  // raw input from the list's start to the end
  ListContext context;
  bool operator==(const PendingSnapshot&) const = default;
};

}  // namespace hoana::composing::handle
