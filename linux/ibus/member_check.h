// Calls of members our interfaces lack, answered before GDBus would answer them in its own
// wording: "Unknown method 'X'", as every interface of ours says it.
#pragma once

#include <gio/gio.h>

#include <string_view>

namespace hoana::linux_ibus::member_check {

// For a filter: null (the call answered and dropped) when `message` calls a member that our
// interface `interface_name` lacks, else `message` as it came.
GDBusMessage* answer_unknown_member(GDBusConnection* connection, GDBusMessage* message,
                                    std::string_view interface_name);

}  // namespace hoana::linux_ibus::member_check
