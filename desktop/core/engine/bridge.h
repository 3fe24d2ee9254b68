// The only road from the desktop core to the engine: one request in, its checked answer out.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protos/envelope.pb.h"

namespace hoana::desktop_core::engine::bridge {

inline constexpr std::string_view kTarget = "hoana_desktop_core::engine::bridge";

// Process-wide; each request takes the previous value plus one, wrapping at 2^32.
extern std::atomic<std::uint32_t> LAST_REQUEST_ID;

// Encoded Request in, encoded Response out; the engine's dispatch entry unless a test set another.
using Entry = std::string (*)(std::string_view request_bytes);

// Replaces the entry (nullptr restores the engine's own) and gives back the one it replaced.
Entry set_entry(Entry entry);

// `payload` is a Request holding only its service payload. Gives the answer when it decoded,
// carried the request's id, Ok and a payload; otherwise writes one error record and gives nothing.
std::optional<hoana::engine::Response> roundtrip(hoana::engine::Request payload,
                                                 std::string_view operation,
                                                 std::uint64_t generation,
                                                 const hoana::engine::AppConfig* config);
// The same answer decoded into `answer`, which may live on an arena so that a long candidate
// list is not allocated message by message; false where roundtrip gives nothing.
bool roundtrip_into(hoana::engine::Request payload, std::string_view operation,
                    std::uint64_t generation, const hoana::engine::AppConfig* config,
                    hoana::engine::Response& answer);

// Writes "[operation] text" at the error level, the form of every client failure.
void report(std::string_view operation, std::string_view text);

// "composing { … }": the payload's field name and its one-line text form.
std::string payload_debug(const hoana::engine::Response& response);

}  // namespace hoana::desktop_core::engine::bridge
