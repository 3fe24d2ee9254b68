// The whole of what a candidate query reads of the user's rows, as one text: two queries whose
// keys are equal read equal rows, so what one ranked with them the other may take as it is.
#pragma once

#include <string>

#include "engine/composing/candidates.h"

namespace hoana::composing::continuous {

// The usage rows (with the clock, when there are any), context ranks, custom words and learned
// phrases of in, each text with its length so that no two sets of rows share a key. Map entries
// are taken in sorted order: equal maps give equal keys whatever order they were filled in.
std::string user_rows_key(const AssemblyInput& in);

}  // namespace hoana::composing::continuous
