// The one switch over every kept answer of the engine. With SOWLAN_CACHES=off in the
// environment every cache misses, so each answer is worked out cold: the test suite runs once
// this way to show that no kept answer differs from the cold one.
#pragma once

namespace hoana::text {

// False when the process started with SOWLAN_CACHES=off; read once.
bool caches_on();

}  // namespace hoana::text
