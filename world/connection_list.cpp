/*
 * Looks up a user's record by trimmed name in the connection list, giving its position in the
 * list.
 */
#include "world/connection_list.h"

#include "common/text.h"

namespace tivaro::world {

std::optional<int> FindConnection(const TConnectionList& list, std::string_view name) {
    // Only the stored name is trimmed, so name must come already trimmed to match.
    for (int i = 0; i < list.Count(); ++i)
        if (TrimText(list.Get(i)->Name) == name) return i;
    return std::nullopt;
}

int GetConnectionNum(const TConnectionList& list, const std::string& name) {
    // An unknown name yields 0, which cannot be told apart from the first user.
    return FindConnection(list, name).value_or(0);
}

} // namespace tivaro::world
