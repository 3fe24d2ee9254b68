// The context ranks of the dictionary's continuations of the word before the list, kept per
// thread for the last word asked: every key typed after a word asks for that word's again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/ranking/context.h"

namespace hoana::composing::kept {

// The ranks make() gives for (word, reading) under the installed set of install_serial, made
// again only when the word, its reading or the set changed since the last call.
std::shared_ptr<const ranking::context::ContextRanks> continuation_ranks(
    std::uint64_t install_serial, std::string_view word, std::string_view reading,
    const std::function<ranking::context::ContextRanks()>& make);

}  // namespace hoana::composing::kept
