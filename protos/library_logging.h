// libprotobuf writes its own diagnostics (for example on invalid UTF-8) to standard error; the
// engine reports failures as error codes instead, so those records are dropped.
#pragma once

namespace hoana::protos {

// Installs a handler that discards libprotobuf's log records. Idempotent and thread-safe; it
// already runs during start-up of every program that links the messages.
void silence_library_logging();

}  // namespace hoana::protos
