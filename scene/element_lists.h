#pragma once
// The lists of what is present; the environment owns them. An element's number on the wire is its position
// here: the n-th user who entered (counting from 0, those who left removed) is user n, and likewise for
// objects.

#include "common/errors.h"
#include "scene/engine.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tivaro::scene {

class TVirtualObject;
class TVirtualUser;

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

class TVirtualUserList : public TElementList<TVirtualUser> {};

class TVirtualObjectList : public TElementList<TVirtualObject> {
public:
    //! The last element whose engine handle is handle, else -1.
    int IndexOfHandle(Handle handle) const;
};

} // namespace tivaro::scene
