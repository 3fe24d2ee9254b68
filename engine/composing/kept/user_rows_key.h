// The whole of what a candidate query reads of the user's rows, as one text: two queries whose
// keys are equal read equal rows, so what one ranked with them the other may take as it is.
#pragma once

#include <string>

#include "engine/composing/candidates.h"

namespace hoana::composing::kept {

// The usage rows (with the clock, when there are any), context ranks, custom words and learned
// phrases of in, each text with its length so that no two sets of rows share a key. Map entries
// are taken in sorted order: equal maps give equal keys whatever order they were filled in.
std::string user_rows_key(const continuous::AssemblyInput& in);

// The two parts of user_rows_key, which is the first followed by the second: the usage rows with
// the clock, and the rest (context ranks, custom words, learned phrases). Each part holds its
// own lengths and counts, so that equal parts mean equal rows of their kinds.
std::string user_rows_usage_key(const continuous::AssemblyInput& in);
std::string user_rows_key_without_usage(const continuous::AssemblyInput& in);

class ContextKey;
// The same, with the context ranks' text kept in context for the next key's ranks.
std::string user_rows_key_without_usage(const continuous::AssemblyInput& in, ContextKey& context);

}  // namespace hoana::composing::kept
