#include "protos/library_logging.h"

#include <google/protobuf/stubs/logging.h>

#include <mutex>
#include <string>

namespace hoana::protos {
namespace {

void discard(google::protobuf::LogLevel, const char*, int, const std::string&) {}

}  // namespace

void silence_library_logging() {
  // The handler is a plain global inside libprotobuf: write it once, before any other thread
  // can be reading it.
  static std::once_flag once;
  std::call_once(once, [] { google::protobuf::SetLogHandler(&discard); });
}

}  // namespace hoana::protos

// The build forces this symbol into every program that links hoana_protos, so the handler is
// installed during start-up even where no code calls silence_library_logging().
extern "C" {
extern const bool hoana_protos_quiet_logging;
const bool hoana_protos_quiet_logging = (hoana::protos::silence_library_logging(), true);
}
