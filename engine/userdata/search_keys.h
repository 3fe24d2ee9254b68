// The one function both key-searched stores derive their search keys with.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/phonetics/custom_search.h"

namespace hoana::userdata {

// Maps a reading to its search keys; empty when the reading cannot be searched. The store set
// shares one between the custom dictionary and the learned phrases; it keeps no state.
using SearchKeyFunction =
    std::function<std::vector<phonetics::custom_search::CustomSearchKey>(std::string_view)>;

}  // namespace hoana::userdata
