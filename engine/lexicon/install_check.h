// What follows an install on the state's thread: the key sets' checksums, then the maps set for
// scattered reads. On the installing key both made it wait: the checksums read 12 MB, and the
// marks cost a system call and a split kernel area for every other page, 2,800 of them. The
// first key through the C interface took 19.0 ms and takes 3.3 once both run here, through
// fcitx5 17.9 and 2.8 (medians, pinned to one core). The marks are not left out: without them
// the IBus program's peak resident set after a typing session is 22.1 MB instead of 19.2. Keys
// typed before the marks are set map 64 KiB a fault; giving those pages back once the marks are
// set keeps that peak at 19.1 MB (20.4 without).
#pragma once

#include <cstdint>

#include "engine/lexicon/handle.h"

namespace hoana::lexicon::install_check {

// Checks the set installed as serial and withdraws it when a checksum fails, with a warning
// "lexicon.install_withdrawn" carrying the error an install checking at open would have given;
// then sets its maps for scattered reads. Lets go of the set between pieces of work, and stops
// once serial is no longer installed.
void run(handle::SharedState& shared, std::uint64_t serial);

}  // namespace hoana::lexicon::install_check
