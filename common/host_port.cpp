/*
 * Reads ports and "host:port" texts into checked values: ParseHostPort cuts the text and ParsePort
 * judges the port part.
 */
#include "common/host_port.h"

#include <charconv>

namespace tivaro {

std::optional<int> ParsePort(std::string_view text) {
    int port = 0;
    const char* end = text.data() + text.size();
    // At most five characters, all of them consumed: "-1" parses but fails port <= 0, and "80x"
    // leaves the parse short of end.
    if (text.empty() || text.size() > 5 || std::from_chars(text.data(), end, port).ptr != end || port <= 0 ||
        port > 65535)
        return std::nullopt;
    return port;
}

std::optional<HostPort> ParseHostPort(std::string_view text, std::optional<int> defaultPort) {
    const std::size_t colon = text.rfind(':');
    const std::string_view host = text.substr(0, colon);
    const std::optional<int> port =
        colon == std::string_view::npos ? defaultPort : ParsePort(text.substr(colon + 1));
    if (host.empty() || !port) return std::nullopt;
    return HostPort{std::string(host), *port};
}

} // namespace tivaro
