/*
 * Turns Qt's mouse and resize events on the engine's panel into signals in engine pixels and the
 * world's button codes. Positions are scaled by devicePixelRatio on the way out, and FromPixels
 * scales them back.
 */
#include "ui/world_panel.h"

#include "common/input_codes.h"

#include <QMouseEvent>

namespace tivaro::ui {

namespace {
// Only the button that changed is mapped; any other button, such as back or forward, gives 0.
int button(Qt::MouseButton b) {
    return b == Qt::LeftButton     ? LeftButton
           : b == Qt::RightButton  ? RightButton
           : b == Qt::MiddleButton ? MiddleButton
                                   : 0;
}
// The held set is an OR of the world's codes, so left and middle held together give LeftButton |
// MiddleButton.
int held(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? LeftButton : 0) | (buttons & Qt::RightButton ? RightButton : 0) |
           (buttons & Qt::MiddleButton ? MiddleButton : 0);
}
} // namespace

WorldPanel::WorldPanel(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("pnl_mundo"));
    // The panel gets its own native surface, and with a null paintEngine and no system background
    // Qt paints nothing over what the engine drew.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    // Tracking lets moves reach the world even with no button held.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

QSize WorldPanel::PixelSize() const {
    // QSize times a ratio rounds each side: 401 points at 1.5 gives 601.5, which rounds to 602
    // pixels.
    return size() * devicePixelRatio();
}

QPoint WorldPanel::ToPixels(QPointF point) const {
    // Rounds to the nearest pixel: at 1.5 the point (10.3, 4) becomes (15, 6).
    return (point * devicePixelRatio()).toPoint();
}

QPoint WorldPanel::FromPixels(QPoint pixels) const {
    return (QPointF(pixels) / devicePixelRatio()).toPoint();
}

void WorldPanel::mousePressEvent(QMouseEvent* e) {
    const QPoint at = ToPixels(e->position());
    emit mousePressed(button(e->button()), held(e->buttons()), at.x(), at.y());
}

void WorldPanel::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = ToPixels(e->position());
    emit mouseMoved(held(e->buttons()), at.x(), at.y());
}

void WorldPanel::mouseReleaseEvent(QMouseEvent* e) {
    // The button let go still counts among those held, as the world expects of a release.
    const QPoint at = ToPixels(e->position());
    emit mouseReleased(held(e->buttons()) | button(e->button()), at.x(), at.y());
}

void WorldPanel::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint at = ToPixels(e->position());
    emit doubleClicked(at.x(), at.y());
}

void WorldPanel::resizeEvent(QResizeEvent*) {
    const QSize pixels = PixelSize();
    emit resized(pixels.width(), pixels.height());
}

} // namespace tivaro::ui
