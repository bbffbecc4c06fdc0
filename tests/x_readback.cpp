#include "x_readback.h"

#include <set>

// Xlib last: its macros (None, Bool, Status...) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tivaro::testing_support {

QImage readBackFromXServer(unsigned long window, XReading what) {
    // A connection of its own, as another program's: reading through Qt's would first send what Qt still
    // holds back, and show a picture the screen does not.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return {};
    struct Closer {
        Display* display;
        ~Closer() { XCloseDisplay(display); }
    } closer{display};
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return {};
    Window from = window;
    int x = 0, y = 0;
    if (what == XReading::Screen) {
        from = DefaultRootWindow(display);
        Window child = 0;
        if (!XTranslateCoordinates(display, window, from, 0, 0, &x, &y, &child)) return {};
    }
    XImage* image = XGetImage(display, from, x, y, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return {};
    QImage picture(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int row = 0; row < attributes.height; ++row)
        for (int column = 0; column < attributes.width; ++column)
            picture.setPixel(column, row, static_cast<QRgb>(XGetPixel(image, column, row)) | 0xFF000000u);
    XDestroyImage(image);
    return picture;
}

int colourCount(const QImage& picture) {
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            colours.insert(picture.pixel(x, y));
    return static_cast<int>(colours.size());
}

} // namespace tivaro::testing_support
