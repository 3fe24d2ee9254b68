// The whole of what a candidate query reads of the user's rows, as one text: two queries whose
// keys are equal read equal rows, so what one ranked with them the other may take as it is.
#pragma once

#include <string>

#include "engine/composing/candidates.h"
#include "engine/composing/kept/clock_order.h"

namespace hoana::composing::kept {

// The user's rows in two parts: the usage rows, and the rest (context ranks, custom words,
// learned phrases), the ranks' text kept in context for the next key's ranks. Each text goes
// with its length and each part holds its own counts, so that equal parts mean equal rows of
// their kinds. Map entries are taken in sorted order: equal maps give equal keys whatever order
// they were filled in.

// The usage rows' part without the clock, and when asked the order the clock gives the rows: a
// list kept under it stands at another clock only where that clock orders the rows alike.
struct UsageRows {
  std::string key;
  ClockOrder order;
};
UsageRows user_rows_usage(const continuous::AssemblyInput& in, bool with_order);
// The usage rows' part with the clock, which ranks whatever reads more of the boosts than their
// order (a walk's costs).
std::string with_clock(const continuous::AssemblyInput& in, std::string_view usage_key);

class ContextKey;
std::string user_rows_key_without_usage(const continuous::AssemblyInput& in, ContextKey& context);
// The same without the custom words and learned phrases: what two sets of rows whose user
// words alone differ share.
std::string user_rows_frame(const continuous::AssemblyInput& in, ContextKey& context);

}  // namespace hoana::composing::kept
