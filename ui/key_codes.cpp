/*
 * Maps Qt key codes to numeric key codes, and sorts key presses into modifier keys, printable
 * typed text and the standard editing shortcuts.
 */
#include "ui/key_codes.h"

#include <QKeyEvent>
#include <QString>
#include <algorithm>

namespace tivaro::ui {

int VirtualKey(int key) {
    // Letters and digits map to their uppercase ASCII codes: Qt::Key_C gives 'C', 67.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
    // Function keys count up from 112: F1 gives 112, F12 gives 123, F24 gives 135.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    // Return and keypad Enter share one code.
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    // Any other key, punctuation included, gives 0.
    default:
        return 0;
    }
}

int VirtualKey(const QKeyEvent& event) {
    return VirtualKey(event.key());
}

// AltGr, Meta and both Super keys count as modifiers even though VirtualKey gives them 0.
bool IsModifierKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}

// Empty text is not typed text; one character that is not printable, such as a tab, makes the
// whole text not typed.
bool IsTypedText(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

// Matches the platform's own combinations for select-all, copy, cut, paste, undo and redo, as
// QKeySequence defines them.
bool IsEditingShortcut(const QKeyEvent& event) {
    using K = QKeySequence;
    for (const K::StandardKey key : {K::SelectAll, K::Copy, K::Cut, K::Paste, K::Undo, K::Redo})
        if (event.matches(key)) return true;
    return false;
}

} // namespace tivaro::ui
