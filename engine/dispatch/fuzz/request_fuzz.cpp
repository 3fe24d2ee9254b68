// libFuzzer target for the engine's entry: any bytes as one encoded request, answered as the
// front ends' requests are. A request that opens user data is pointed at a private directory
// first, so that a run writes nowhere else. Built by the fuzz preset only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/dispatch/dispatch.h"
#include "protos/envelope.pb.h"

namespace {

const std::string& private_directory() {
  static const std::string dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr ? tmp : "/tmp") + "/sowlan-request-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  hoana::engine::Request request;
  if (request.ParseFromArray(data, static_cast<int>(size)) && request.has_user_data() &&
      request.user_data().has_open()) {
    auto* open = request.mutable_user_data()->mutable_open();
    open->set_directory(private_directory());
    open->clear_association_path();
    (void)hoana::dispatch::process_request(request.SerializeAsString());
    return 0;
  }
  (void)hoana::dispatch::process_request(bytes);
  return 0;
}
