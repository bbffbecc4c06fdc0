#pragma once
// The lists of what is present. An element's number on the wire is its position here: the n-th user who
// entered (counting from 0, those who left removed) is user n, and likewise for objects.

#include "scene/engine.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tivaro::scene {
class TVirtualObject;
class TVirtualUser;
} // namespace tivaro::scene

namespace tivaro::world {

//! A position outside 0..count-1; the event handlers rely on it to drop events about nobody.
class EListError : public std::out_of_range {
public:
    explicit EListError(int index)
        : std::out_of_range(text(index)) {}

private:
    static std::string text(int index) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "List index out of bounds (%d)", index);
        return buf;
    }
};

//! An ordered list that does not own its elements: whoever removes an element destroys it.
template <class T> class TElementList {
public:
    int Add(T* element) {
        items_.push_back(element);
        return static_cast<int>(items_.size()) - 1;
    }
    void Delete(int index) {
        check(index);
        items_.erase(items_.begin() + index);
    }
    T* Get(int index) const {
        check(index);
        return items_[static_cast<std::size_t>(index)];
    }
    int Count() const { return static_cast<int>(items_.size()); }
    void Clear() { items_.clear(); }
    //! The first element whose name equals name exactly (case and blanks count), else -1.
    int IndexOfName(const std::string& name) const {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i]->GetName() == name) return static_cast<int>(i);
        return -1;
    }

private:
    void check(int index) const {
        if (index < 0 || index >= Count()) throw EListError(index);
    }
    std::vector<T*> items_;
};

class TVirtualUserList : public TElementList<scene::TVirtualUser> {};

class TVirtualObjectList : public TElementList<scene::TVirtualObject> {
public:
    //! The last element whose engine handle is handle, else -1.
    int IndexOfHandle(scene::Handle handle) const;
};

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

//! The position of the first record whose trimmed name equals name; 0 (the first user) when none does.
int GetConnectionNum(const TConnectionList& list, const std::string& name);

} // namespace tivaro::world
