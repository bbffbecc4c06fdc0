#include "ui/chat_dock.h"

#include <QMainWindow>
#include <QTimer>

namespace tivaro::ui {

ChatDock::ChatDock(QWidget* content, int least, QWidget* world, double share, QMainWindow* window)
    : QDockWidget(window)
    , window_(window)
    , world_(world)
    , least_(least)
    , share_(share) {
    setObjectName(QStringLiteral("dckConversa"));
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    setTitleBarWidget(new QWidget(this));
    content->setParent(this);
    setWidget(content);
    window->addDockWidget(Qt::BottomDockWidgetArea, this);
}

void ChatDock::Place() {
    const int room = world_->height() + height();
    const int chat = std::clamp(qRound(room * share_), least_, std::max(least_, room - 100));
    sizedFor_ = window_->size();
    if (chat == height()) return;
    placing_ = true;
    window_->resizeDocks({this}, {chat}, Qt::Vertical);
    placing_ = false;
}

void ChatDock::resizeEvent(QResizeEvent* event) {
    QDockWidget::resizeEvent(event);
    // The handle dragged: the window kept its size, and the program did not size the chat itself.
    if (placing_ || !window_->isVisible() || window_->size() != sizedFor_) return;
    QTimer::singleShot(0, this, [this] { // once the world above has its new height too
        if (!placing_ && window_->size() == sizedFor_)
            share_ = double(height()) / std::max(1, world_->height() + height());
    });
}

} // namespace tivaro::ui
