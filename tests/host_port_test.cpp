// Ports and "host:port" texts, as the world list, a server's move and the list host's settings give them.
#include "common/host_port.h"

#include <gtest/gtest.h>

namespace tivaro {
namespace {

TEST(HostPort, APortIsTheWholeTextAndAHostNeedsOne) {
    const std::pair<const char*, std::optional<int>> ports[] = {
        {"2000", 2000},          {"1", 1},
        {"65535", 65535},        {"65536", std::nullopt},
        {"0", std::nullopt},     {"2000 ", std::nullopt},
        {" 2000", std::nullopt}, {"-1", std::nullopt},
        {"", std::nullopt},      {"0000002000", std::nullopt},
        {"20a", std::nullopt}};
    for (const auto& [text, port] : ports)
        EXPECT_EQ(ParsePort(text), port) << text;

    using H = std::optional<HostPort>;
    const std::tuple<const char*, std::optional<int>, H> places[] = {
        {"127.0.0.1:2000", std::nullopt, HostPort{"127.0.0.1", 2000}},
        {"ftp.example", 21, HostPort{"ftp.example", 21}},
        {"ftp.example:2121", 21, HostPort{"ftp.example", 2121}},
        {"ftp.example", std::nullopt, std::nullopt}, // a move names its port
        {":2000", 21, std::nullopt},
        {"host:", 21, std::nullopt},
        {"host:99999", 21, std::nullopt},
        {"a:b:2000", std::nullopt, HostPort{"a:b", 2000}}, // the last ":" parts them
        {"", 21, std::nullopt},
    };
    for (const auto& [text, fallback, place] : places)
        EXPECT_EQ(ParseHostPort(text, fallback), place) << text;
}

} // namespace
} // namespace tivaro
