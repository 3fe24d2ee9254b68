/*
 * Scans the generated table from the start and compares full names exactly, so the package must be
 * given and case counts.
 */
#include "protos/prototypes.h"

#include <algorithm>

namespace hoana::protos {

const google::protobuf::MessageLite* generated_prototype(std::string_view full_name) {
  const auto all = generated_prototypes();
  const auto it = std::find_if(all.begin(), all.end(),
                               [&](const Prototype& p) { return p.full_name == full_name; });
  return it == all.end() ? nullptr : it->message;
}

}  // namespace hoana::protos
