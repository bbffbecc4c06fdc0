#include "ui/world_panel.h"

#include "common/input_codes.h"

#include <QMouseEvent>

namespace tivaro::ui {

namespace {
int button(Qt::MouseButton b) {
    return b == Qt::LeftButton     ? LeftButton
           : b == Qt::RightButton  ? RightButton
           : b == Qt::MiddleButton ? MiddleButton
                                   : 0;
}
int held(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? LeftButton : 0) | (buttons & Qt::RightButton ? RightButton : 0) |
           (buttons & Qt::MiddleButton ? MiddleButton : 0);
}
} // namespace

WorldPanel::WorldPanel(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("pnl_mundo"));
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void WorldPanel::mousePressEvent(QMouseEvent* e) {
    emit mousePressed(button(e->button()), held(e->buttons()), e->position().toPoint().x(),
                      e->position().toPoint().y());
}

void WorldPanel::mouseMoveEvent(QMouseEvent* e) {
    emit mouseMoved(held(e->buttons()), e->position().toPoint().x(), e->position().toPoint().y());
}

void WorldPanel::mouseReleaseEvent(QMouseEvent* e) {
    // The button let go still counts among those held, as the world expects of a release.
    emit mouseReleased(held(e->buttons()) | button(e->button()), e->position().toPoint().x(),
                       e->position().toPoint().y());
}

void WorldPanel::mouseDoubleClickEvent(QMouseEvent* e) {
    emit doubleClicked(e->position().toPoint().x(), e->position().toPoint().y());
}

void WorldPanel::resizeEvent(QResizeEvent* e) {
    emit resized(e->size().width(), e->size().height());
}

} // namespace tivaro::ui
