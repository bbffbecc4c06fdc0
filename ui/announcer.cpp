#include "ui/announcer.h"

#include "ui/accessible_roles.h"
#include "world/client_core.h"

#include <QTimer>

namespace tivaro::ui {

Announcer::Announcer(QWidget* parent)
    : QWidget(parent)
    , gather_(new QTimer(this)) {
    InstallAccessibleRoles();
    setObjectName(QStringLiteral("anuncio"));
    setFixedSize(1, 1); // nothing to see: it is there to be heard
    setFocusPolicy(Qt::NoFocus);
    hide();
    gather_->setSingleShot(true);
    gather_->setInterval(Gather);
    connect(gather_, &QTimer::timeout, this, &Announcer::speak);
}

void Announcer::Say(const QString& text) {
    const QString line = text.simplified();
    if (line.isEmpty()) return;
    waiting_ << line.left(LongestText);
    if (waiting_.size() > MostLines) {
        waiting_.removeFirst();
        ++dropped_;
    }
    if (!gather_->isActive()) gather_->start();
}

void Announcer::speak() {
    QString text = waiting_.join(QStringLiteral(" \u2014 "));
    if (dropped_ > 0)
        text = (dropped_ == 1 ? tr("(mais uma linha) ") : tr("(mais %1 linhas) ").arg(dropped_)) + text;
    waiting_.clear();
    dropped_ = 0;
    if (text.size() > LongestText) text = text.right(LongestText); // the latest matter most
    // Named first (the reader updates what it knows of the name), then shown again: a screen reader speaks
    // a notification as it shows.
    setAccessibleName(text);
    hide();
    show();
}

void Announcer::Follow(world::ClientCore& core) {
    connect(&core, &world::ClientCore::told, this, &Announcer::Say);
    connect(&core, &world::ClientCore::said, this, [this](const world::Said& line) {
        if (!line.own)
            Say(line.privately ? tr("%1, só para você: %2").arg(line.sender, line.text)
                               : tr("%1: %2").arg(line.sender, line.text));
    });
}

} // namespace tivaro::ui
