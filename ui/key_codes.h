#pragma once
// Qt's keys as the Windows virtual-key codes the world works with: the one place they are mapped.

class QKeyEvent;

namespace tivaro::ui {

//! The virtual-key code of the event's key (letters as their capital, digits as themselves, Left 37,
//! Up 38, Shift 16...), or 0 for a key the world has no code for.
int VirtualKey(const QKeyEvent& event);
int VirtualKey(int qtKey);

} // namespace tivaro::ui
