#pragma once
// A window's pixels as the X server holds them. Qt's own grab of one of its windows copies its backing
// store, which shows what Qt meant to draw even where the screen shows a black rectangle.

#include <QImage>

namespace tivaro::testing_support {

enum class XReading {
    Window, //!< the window's own pixels
    Screen, //!< the screen where the window stands, as the screen shows it
};
//! Read back from the X server over a connection of its own, as another program sees it; a null image
//! when there is no display.
QImage readBackFromXServer(unsigned long window, XReading what);
//! How many colours a picture holds.
int colourCount(const QImage& picture);

} // namespace tivaro::testing_support
