// The engine's single entry: encoded Request bytes in, encoded Response bytes out. Every
// service behind it is reached only through here.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace hoana::engine {
class Response;
enum ErrorCode : int;
}  // namespace hoana::engine

namespace hoana::dispatch {

// Never fails: a fault that unwinds out of a service is answered with id 0 and FailInternal.
std::string process_request(std::string_view bytes);

// Decodes, routes and answers; every failure becomes an error code in the answer.
engine::Response run(std::string_view bytes);

std::string encode(const engine::Response& response);

// A Response with id 0, the code and no payload.
std::string encode_error(engine::ErrorCode code);

namespace detail {
// process_request's guard around any answer.
std::string guarded(const std::function<std::string()>& answer);
}  // namespace detail

}  // namespace hoana::dispatch
