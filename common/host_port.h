#pragma once
// Ports and "host:port" texts, read one way everywhere: the world list, a server's move, the list host.

#include <optional>
#include <string>
#include <string_view>

namespace tivaro {

struct HostPort {
    std::string host;
    int port = 0;
    bool operator==(const HostPort&) const = default;
};

//! A port as the whole of its text, 1 to 65535: "2000 " and "0" are not ports.
std::optional<int> ParsePort(std::string_view text);
//! "host:port" split at the last ":"; a text without ":" is a host on defaultPort, when there is one.
//! Nothing when the host is empty or the port is not a port.
std::optional<HostPort> ParseHostPort(std::string_view text, std::optional<int> defaultPort = std::nullopt);

} // namespace tivaro
