#include "world/connection_list.h"

namespace tivaro::world {

int GetConnectionNum(const TConnectionList& list, const std::string& name) {
    const auto trimmed = [](const std::string& s) {
        std::size_t b = 0, e = s.size();
        while (b < e && static_cast<unsigned char>(s[b]) <= 32)
            ++b;
        while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
            --e;
        return s.substr(b, e - b);
    };
    for (int i = 0; i < list.Count(); ++i)
        if (trimmed(list.Get(i).Name) == name) return i;
    return 0;
}

} // namespace tivaro::world
