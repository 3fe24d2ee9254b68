// The names the IBus program is known by on the daemon's bus.
#pragma once

#include <string_view>

namespace hoana::linux_ibus::bus_names {

inline constexpr std::string_view kWellKnownName = "org.freedesktop.IBus.Sowlan";
inline constexpr std::string_view kEngineName = "sowlan";
inline constexpr char kFactoryPath[] = "/org/freedesktop/IBus/Factory";
inline constexpr std::string_view kEnginePathPrefix = "/org/freedesktop/IBus/Engine/";
inline constexpr char kFactoryInterface[] = "org.freedesktop.IBus.Factory";
inline constexpr char kEngineInterface[] = "org.freedesktop.IBus.Engine";
inline constexpr char kServiceInterface[] = "org.freedesktop.IBus.Service";
inline constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";
inline constexpr char kIntrospectableInterface[] = "org.freedesktop.DBus.Introspectable";
inline constexpr char kPeerInterface[] = "org.freedesktop.DBus.Peer";
// ibus-daemon calls engines under the bus driver's name; a test bus's fake daemon owns this one.
inline constexpr std::string_view kDaemonName = "org.freedesktop.IBus";
inline constexpr std::string_view kBusDriverName = "org.freedesktop.DBus";

}  // namespace hoana::linux_ibus::bus_names
