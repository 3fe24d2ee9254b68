// User-data requests. The user-data service answers them once it is linked in here; until
// then they are answered as unserved.
#include "engine/dispatch/routes.h"

namespace hoana::dispatch::routes {

engine::Response route_user_data(const engine::Request& request) { return route_unserved(request); }

}  // namespace hoana::dispatch::routes
