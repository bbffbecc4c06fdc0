#pragma once
// An element's context menu, as a popup menu.

#include <QMenu>

namespace tivaro::scene {
class TVirtualElement;
}

namespace tivaro::ui {

//! Empties menu, then fills it with the element's items (titles, separators, commands, named "n0"...).
//! A command chosen after its element is gone (a user who left while the menu was open) does nothing.
void FillElementMenu(QMenu& menu, const scene::TVirtualElement& element);

} // namespace tivaro::ui
