#pragma once
// One record per user present, parallel to the user list: the names the chat shows.

#include "scene/element_lists.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tivaro::world {

struct recInfoList {
    std::string Name; //!< the user's login name without its kind
};

//! One record per user present, parallel to the user list; it owns its records.
class TConnectionList {
public:
    int Add(std::unique_ptr<recInfoList> record) {
        records_.push_back(std::move(record));
        return static_cast<int>(records_.size()) - 1;
    }
    void Delete(int index) {
        check(index);
        records_.erase(records_.begin() + index);
    }
    recInfoList& Get(int index) const {
        check(index);
        return *records_[static_cast<std::size_t>(index)];
    }
    int Count() const { return static_cast<int>(records_.size()); }
    void Clear() { records_.clear(); }

private:
    void check(int index) const {
        if (index < 0 || index >= Count()) throw EListError(index);
    }
    std::vector<std::unique_ptr<recInfoList>> records_;
};

//! The position of the first record whose trimmed name equals name, if any.
std::optional<int> FindConnection(const TConnectionList& list, std::string_view name);
//! The same, or 0 (the first user) when none does.
int GetConnectionNum(const TConnectionList& list, const std::string& name);

} // namespace tivaro::world
