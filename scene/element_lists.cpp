/*
 * Finds a list position by engine handle; scanning the whole list lets the last match win.
 */
#include "scene/element_lists.h"

#include "scene/virtual_element.h"

namespace tivaro::scene {

int TVirtualObjectList::IndexOfHandle(Handle handle) const {
    int found = -1;
    for (int i = 0; i < Count(); ++i)
        if (Get(i)->GetHandle() == handle) found = i;
    return found;
}

} // namespace tivaro::scene
