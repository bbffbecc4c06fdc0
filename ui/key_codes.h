#pragma once
// Qt's keys as the Windows virtual-key codes the world works with: the one place they are mapped.

class QKeyEvent;
class QString;

namespace tivaro::ui {

//! The virtual-key code of the event's key (letters as their capital, digits as themselves, Left 37,
//! Up 38, Shift 16...), or 0 for a key the world has no code for.
int VirtualKey(const QKeyEvent& event);
int VirtualKey(int qtKey);

//! Shift, Control, Alt, Meta alone: a key that says nothing until the next one comes.
bool IsModifierKey(int qtKey);
//! Text a key types as it is: printable characters, never a control character (Backspace's "\b").
bool IsTypedText(const QString& text);
//! A text field's own editing keys (select all, copy, cut, paste, undo, redo): while a field has the
//! keyboard they edit it, whatever command shares the key.
bool IsEditingShortcut(const QKeyEvent& event);

} // namespace tivaro::ui
