#pragma once
// The lists of the users and objects present; the environment owns them, and they own their elements.

#include "common/element_list.h"
#include "scene/engine.h"

namespace tivaro::scene {

class TVirtualObject;
class TVirtualUser;

class TVirtualUserList : public TElementList<TVirtualUser> {};

class TVirtualObjectList : public TElementList<TVirtualObject> {
public:
    //! The last element whose engine handle is handle, else -1.
    int IndexOfHandle(Handle handle) const;
};

} // namespace tivaro::scene
