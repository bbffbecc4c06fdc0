// "servers.dat" as its writers wrote it: Windows line ends, old Mac ones, an end-of-file mark.
#include "net/server_list.h"

#include <gtest/gtest.h>

namespace tivaro {
namespace {

TEST(ServerList, WorldsAreTriplesAfterTwoLinesOfSettings) {
    struct Case {
        std::string file;
        std::vector<WorldEntry> worlds;
    };
    const Case cases[] = {
        {"http://x\r\nftp.x\r\n", {}},
        {"h\r\nf\r\nPra\xE7"
         "a\r\n127.0.0.1\r\n2000\r\nOutro\r\n10.0.0.2\r\n2001\r\n",
         {{"Pra\xE7"
           "a",
           "127.0.0.1", "2000"},
          {"Outro", "10.0.0.2", "2001"}}},
        {"h\rf\rUm\r1.2.3.4\r2000\r", {{"Um", "1.2.3.4", "2000"}}}, // CR alone
        {"h\nf\nUm\n1.2.3.4\n2000", {{"Um", "1.2.3.4", "2000"}}},   // LF, no last line end
        {"h\r\nf\r\nUm\r\n1.2.3.4\r\n2000\r\n\x1A"
         "Dois\r\nx\r\n1\r\n",
         {{"Um", "1.2.3.4", "2000"}}},
        {"h\r\nf\r\nUm\r\n1.2.3.4\r\n2000 \r\n", {{"Um", "1.2.3.4", "2000 "}}}, // kept as written
        {"h\r\nf\r\nUm\r\n1.2.3.4\r\n", {{"Um", "1.2.3.4", ""}}},               // ends inside a world
        {"h\r\nf\r\nUm\r\n1.2.3.4\r\n2000\r\nDois", {{"Um", "1.2.3.4", "2000"}, {"Dois", "", ""}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseServerList(c.file), c.worlds) << c.file;
}

} // namespace
} // namespace tivaro
