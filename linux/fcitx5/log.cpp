/*
 * Builds the log category on the first call; later calls return the same object.
 */
#include "linux/fcitx5/log.h"

namespace fcitx::hoana {

const LogCategory& hoana_log() {
  static const LogCategory category("sowlan", LogLevel::Info);
  return category;
}

}  // namespace fcitx::hoana
