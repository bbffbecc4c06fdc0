/*
 * Turns chat lines, notices, walk outcomes and arrivals or departures into text for a screen
 * reader, in batches. Say and Presence only queue items and start a single-shot timer; when it
 * fires, speak joins everything gathered into one utterance. The widget is 1×1 and never takes
 * focus. It speaks by setting its accessible name and showing itself again, which the Notification
 * role makes the reader announce. Follow connects a ClientCore's signals to Say and Presence and
 * checks the profile's spoken preferences on every signal.
 */
#include "ui/announcer.h"

#include "ui/accessible_roles.h"
#include "world/client_core.h"

#include <QTimer>

namespace tivaro::ui {

Announcer::Announcer(QWidget* parent)
    : QWidget(parent)
    , gather_(new QTimer(this)) {
    // Called before the first show, so the Notification role is already in place.
    InstallAccessibleRoles();
    setObjectName(QStringLiteral("anuncio"));
    setFixedSize(1, 1); // nothing to see: it is there to be heard
    setFocusPolicy(Qt::NoFocus);
    hide();
    // The timer is started only when idle, so the first item fixes when a batch is spoken and
    // later items join it without delaying it.
    gather_->setSingleShot(true);
    gather_->setInterval(Gather);
    connect(gather_, &QTimer::timeout, this, &Announcer::speak);
}

void Announcer::Say(const QString& text) {
    const QString line = text.simplified();
    if (line.isEmpty()) return;
    waiting_ << line.left(LongestText);
    // Past MostLines, the oldest line is dropped and counted; speak reports the count as a prefix.
    if (waiting_.size() > MostLines) {
        waiting_.removeFirst();
        ++dropped_;
    }
    if (!gather_->isActive()) gather_->start();
}

void Announcer::Presence(const QString& name, bool arrived) {
    QStringList& names = arrived ? arrived_ : left_;
    // Names are kept only while the list holds at most MostNamed. Once the count exceeds
    // MostNamed, speak gives only the number.
    if (names.size() <= MostNamed) names << world::Nearby::Speakable(name);
    ++(arrived ? arrivals_ : departures_);
    if (!gather_->isActive()) gather_->start();
}

void Announcer::speak() {
    const auto summed = [](const QStringList& names, int count, bool arrived) {
        if (count == 0) return QString();
        if (count > MostNamed)
            return arrived ? tr("%1 pessoas chegaram").arg(count) : tr("%1 pessoas saíram").arg(count);
        QStringList said;
        for (const QString& name : names)
            said << (arrived ? tr("%1 chegou").arg(name) : tr("%1 saiu").arg(name));
        return said.join(QStringLiteral(", "));
    };
    QStringList presence;
    for (const QString& part : {summed(arrived_, arrivals_, true), summed(left_, departures_, false)})
        if (!part.isEmpty()) presence << part;
    arrived_.clear();
    left_.clear();
    arrivals_ = departures_ = 0;
    // The presence summary goes ahead of the queued lines.
    if (!presence.isEmpty()) waiting_.prepend(presence.join(QStringLiteral("; ")));
    if (waiting_.isEmpty()) return;
    QString text = waiting_.join(QStringLiteral(" \u2014 "));
    if (dropped_ > 0)
        text = (dropped_ == 1 ? tr("(mais uma linha) ") : tr("(mais %1 linhas) ").arg(dropped_)) + text;
    waiting_.clear();
    dropped_ = 0;
    // Cutting from the front keeps the end of the text.
    if (text.size() > LongestText) text = text.right(LongestText); // the latest matter most
    // Named first (the reader updates what it knows of the name), then shown again: a screen reader speaks
    // a notification as it shows.
    setAccessibleName(text);
    hide();
    show();
}

void Announcer::Follow(world::ClientCore& core) {
    // What is said is what the user's preferences want said, as they are at that moment.
    const world::Profile& profile = core.Profile();
    // Preferences are read when each signal arrives, so changes take effect without reconnecting.
    const auto wanted = [&profile] { return profile.Prefs().spoken; };
    connect(&core, &world::ClientCore::told, this, [this, wanted](const QString& notice) {
        if (wanted().notices) Say(notice);
    });
    connect(&core, &world::ClientCore::said, this, [this, wanted](const world::Said& line) {
        if (line.own) return;
        const auto spoken = wanted();
        // A private line is judged by privateLines even when it also mentions the user; mentions
        // come before publicLines.
        if (line.privately ? spoken.privateLines : line.mention ? spoken.mentions : spoken.publicLines)
            Say(line.privately ? tr("%1, só para você: %2").arg(line.sender, line.text)
                : line.mention ? tr("%1 falou de você: %2").arg(line.sender, line.text)
                               : tr("%1: %2").arg(line.sender, line.text));
    });
    connect(&core, &world::ClientCore::presence, this, [this, wanted](const QString& name, bool arrived) {
        if (wanted().presence) Presence(name, arrived);
    });
    connect(&core, &world::ClientCore::walkEnded, this,
            [this, wanted](world::Walker::End why, const QString& whom) {
                if (!wanted().walks) return;
                switch (why) {
                case world::Walker::End::Arrived:
                    return Say(tr("Você chegou perto de %1.").arg(whom));
                case world::Walker::End::Blocked:
                    return Say(tr("Bloqueado: o caminho até %1 está fechado.").arg(whom));
                case world::Walker::End::Gone:
                    return Say(tr("%1 não está mais aqui: a caminhada parou.").arg(whom));
                case world::Walker::End::TooLong:
                    return Say(tr("A caminhada até %1 demorou demais e parou.").arg(whom));
                case world::Walker::End::TookOver:
                    return; // the user's own key: nothing to say
                }
            });
}

} // namespace tivaro::ui
