#pragma once
// One record per user present, parallel to the user list: the names the chat shows.

#include "common/element_list.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tivaro::world {

struct recInfoList {
    std::string Name; //!< the user's login name without its kind
};

//! One record per user present, parallel to the user list.
using TConnectionList = TElementList<recInfoList>;

//! The position of the first record whose trimmed name equals name, if any.
std::optional<int> FindConnection(const TConnectionList& list, std::string_view name);
//! The same, or 0 (the first user) when none does.
int GetConnectionNum(const TConnectionList& list, const std::string& name);

} // namespace tivaro::world
