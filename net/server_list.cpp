#include "net/server_list.h"

namespace tivaro {

std::vector<std::string> SplitServerLines(std::string_view bytes) {
    if (const std::size_t eof = bytes.find('\x1A'); eof != std::string_view::npos)
        bytes = bytes.substr(0, eof);
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::vector<WorldEntry> ParseServerList(std::string_view bytes) {
    const std::vector<std::string> lines = SplitServerLines(bytes);
    std::vector<WorldEntry> worlds;
    // A file that ends inside a world still lists it, with an empty host or port (choosing it then takes
    // the typed text as the host).
    for (std::size_t i = 2; i < lines.size(); i += 3)
        worlds.push_back({lines[i], i + 1 < lines.size() ? lines[i + 1] : std::string(),
                          i + 2 < lines.size() ? lines[i + 2] : std::string()});
    return worlds;
}

} // namespace tivaro
