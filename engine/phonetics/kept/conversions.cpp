/*
 * Holds one memo array per thread, indexed by the conversion's value, so no lock is needed.
 */
#include "engine/phonetics/kept/conversions.h"

#include <array>

namespace hoana::phonetics::kept {

TextMemo& memo(Conversion which) {
  thread_local std::array<TextMemo, static_cast<std::size_t>(Conversion::Count)> memos;
  return memos[static_cast<std::size_t>(which)];
}

}  // namespace hoana::phonetics::kept
