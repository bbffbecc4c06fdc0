/*
 * Puts a secondary window beside the main window, on the main window's screen. It goes right of
 * the main window if it fits, else left, else against the screen's right edge, narrowed when
 * needed. PlaceBeside places it at once and again at its first show, when the frame's size is
 * known, through a helper object that deletes itself after that show.
 */
#include "ui/window_placement.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tivaro::ui {

namespace {

void place(QWidget& window, const QWidget& main) {
    const QScreen* screen = main.screen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    const QRect beside = main.frameGeometry();
    // This is zero while the window has no native frame yet, which is one reason the placement is
    // repeated at show.
    const int frame = window.frameGeometry().width() - window.width(); // the desktop's border, if any
    constexpr int Gap = 8, Narrowest = 240;
    const int right = room.right() + 1 - (beside.right() + 1 + Gap), left = beside.left() - Gap - room.left();
    int wide = std::min(window.frameGeometry().width(), room.width());
    // When neither side has room, the width shrinks to the wider side but not below 240. For
    // example, with right 180, left 300 and a 500-wide window, the width becomes 300, which then
    // fits on the left.
    if (wide > right && wide > left) wide = std::min(wide, std::max({right, left, Narrowest}));
    window.resize(wide - frame, std::min(window.height(), room.height() - (window.frameGeometry().height() -
                                                                           window.height())));
    const int x = wide <= right  ? beside.right() + 1 + Gap
                  : wide <= left ? beside.left() - Gap - wide
                                 : room.right() + 1 - wide;
    // The top lines up with the main window, pushed up so the bottom stays on screen, but never
    // above the screen's top.
    const int y = std::clamp(beside.top(), room.top(),
                             std::max(room.top(), room.bottom() + 1 - window.frameGeometry().height()));
    window.move(x, y);
}

//! Places its window again at its first show, then goes.
class PlacedAtShow : public QObject {
public:
    PlacedAtShow(QWidget& window, const QWidget& main)
        : QObject(&window)
        , main_(&main) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only Qt's own show counts, not one the window system sends, and the helper goes after
        // the first.
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            if (main_) place(*static_cast<QWidget*>(watched), *main_);
            deleteLater();
        }
        return false;
    }

private:
    // If the main window is gone by the show, the window is left where it was.
    QPointer<const QWidget> main_;
};

} // namespace

void PlaceBeside(QWidget& window, const QWidget& main) {
    place(window, main);
    new PlacedAtShow(window, main); // a child of window
}

} // namespace tivaro::ui
