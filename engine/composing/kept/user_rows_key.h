// The whole of what a candidate query reads of the user's rows, as one text: two queries whose
// keys are equal read equal rows, so what one ranked with them the other may take as it is.
#pragma once

#include <string>

#include "engine/composing/candidates.h"

namespace hoana::composing::kept {

// The user's rows in two parts: the usage rows with the clock, and the rest (context ranks,
// custom words, learned phrases), the ranks' text kept in context for the next key's ranks. Each
// text goes with its length and each part holds its own counts, so that equal parts mean equal
// rows of their kinds. Map entries are taken in sorted order: equal maps give equal keys whatever
// order they were filled in.
std::string user_rows_usage_key(const continuous::AssemblyInput& in);

class ContextKey;
std::string user_rows_key_without_usage(const continuous::AssemblyInput& in, ContextKey& context);

}  // namespace hoana::composing::kept
