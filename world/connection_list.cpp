#include "world/connection_list.h"

#include "net/wire_fields.h"

namespace tivaro::world {

int GetConnectionNum(const TConnectionList& list, const std::string& name) {
    for (int i = 0; i < list.Count(); ++i)
        if (TrimText(list.Get(i).Name) == name) return i;
    return 0;
}

} // namespace tivaro::world
