#pragma once
// Where a window of the program's own (the conversations, the search) opens: beside the main window, within
// its screen, never over it where the screen has room, whatever the scale and with or without a desktop
// that places windows.

class QWidget;

namespace tivaro::ui {

//! Places window beside main now, and again once it is first shown (only then is the border the desktop
//! gives it known): to the right of main, else to its left, narrowed to the room there if need be (down to
//! 240 points); where neither side has room, at its narrowest at the screen's right edge, over as little
//! of main as can be.
void PlaceBeside(QWidget& window, const QWidget& main);

} // namespace tivaro::ui
