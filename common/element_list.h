#pragma once
// The lists of what is present. An element's number on the wire is its position here: the n-th that
// entered (counting from 0, those who left removed) is number n. The list owns its elements: removing
// one destroys it.

#include "common/errors.h"

#include <memory>
#include <string>
#include <vector>

namespace tivaro {

template <class T> class TElementList {
public:
    //! Appends element; returns its position.
    int Add(std::unique_ptr<T> element) {
        items_.push_back(std::move(element));
        return Count() - 1;
    }
    //! Destroys the element at index; the later ones move down by one.
    void Delete(int index) {
        check(index);
        items_.erase(items_.begin() + index);
    }
    T* Get(int index) const {
        check(index);
        return items_[static_cast<std::size_t>(index)].get();
    }
    int Count() const { return static_cast<int>(items_.size()); }
    //! Destroys every element, the last first.
    void Clear() {
        while (!items_.empty())
            items_.pop_back();
    }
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
    std::vector<std::unique_ptr<T>> items_;
};

} // namespace tivaro
