#pragma once
// "servers.dat", the list of worlds: two lines of settings (the banner page and the FTP host), then a
// name, a host and a port per world, three lines each. Lines end in CR LF or CR alone; a byte 26 ends the
// file, as an old end-of-file mark.

#include <string>
#include <string_view>
#include <vector>

namespace tivaro {

struct WorldEntry {
    std::string name, host, port; //!< as written (cp1252); the port is parsed when it is used
    bool operator==(const WorldEntry&) const = default;
};

//! The lines of a text file as its writer meant them.
std::vector<std::string> SplitServerLines(std::string_view bytes);
//! The worlds of a "servers.dat"; a file that ends inside a world gives it an empty host or port.
std::vector<WorldEntry> ParseServerList(std::string_view bytes);

} // namespace tivaro
