// The addon's Fcitx5 log category, "sowlan".
#pragma once

#include <fcitx-utils/log.h>

namespace fcitx::hoana {

const LogCategory& hoana_log();

}  // namespace fcitx::hoana
