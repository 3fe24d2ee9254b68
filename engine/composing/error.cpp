/*
 * Turns a composing error into fixed text; the return after the switch covers values outside the
 * enum.
 */
#include "engine/composing/error.h"

namespace hoana::composing {

std::string_view describe(ComposingError error) {
  switch (error) {
    case ComposingError::MissingMethod:
      return "composing request missing method";
  }
  return "composing request missing method";
}

}  // namespace hoana::composing
