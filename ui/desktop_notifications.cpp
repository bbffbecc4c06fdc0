/*
 * Sends desktop notifications for private lines, mentions, and contacts' arrivals and departures.
 * Each goes through mayGo, which lets a key go once per its gap and lets at most MostInWindow
 * notifications go in any Window of time. A refused message is counted with its sender. A
 * single-shot timer started by the first refused one sends one summary when Window ends.
 */
#include "ui/desktop_notifications.h"

#include "ui/status_line.h"
#include "world/client_core.h"

#include <QApplication>
#include <QTimer>

namespace tivaro::ui {

DesktopNotifications::DesktopNotifications(Sender send, Clock clock, QObject* parent)
    : QObject(parent)
    , send_(std::move(send))
    , clock_(std::move(clock))
    , summary_(new QTimer(this)) {
    summary_->setSingleShot(true);
    summary_->setInterval(static_cast<int>(Window));
    connect(summary_, &QTimer::timeout, this, &DesktopNotifications::SumUp);
}

QString DesktopNotifications::Body(const QString& text) {
    // Cut to LongestBody characters, the last being an ellipsis. Then &, < and > are escaped, &
    // first, so the entities that follow are not escaped again.
    QString cut = text.size() > LongestBody ? text.left(LongestBody - 1) + QChar(0x2026) : text;
    cut.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    cut.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    cut.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return cut;
}

bool DesktopNotifications::mayGo(const QString& key, qint64 gap) {
    const qint64 now = clock_();
    // Sends older than Window are dropped from the front, where the first pushed sit.
    while (!sent_.empty() && now - sent_.front() >= Window)
        sent_.pop_front();
    if (const auto last = last_.constFind(key); last != last_.cend() && now - *last < gap) return false;
    // A refusal, for the key's gap or for the window's limit, records nothing, so refused attempts
    // never push back a key's gap.
    if (static_cast<int>(sent_.size()) >= MostInWindow) return false;
    // A world of thousands of passers-by must not grow the record: who is past every gap is forgotten.
    if (last_.size() > 1000)
        last_.removeIf([&](const auto& entry) { return now - entry.value() >= PresenceGap; });
    sent_.push_back(now);
    last_.insert(key, now);
    return true;
}

void DesktopNotifications::Message(const QString& sender, const QString& text) {
    if (mayGo(QStringLiteral("m:") + sender.toCaseFolded(), SenderGap)) {
        send_(sender.left(LongestBody), Body(text));
        return;
    }
    ++held_;
    // One entry per case-folded sender, holding the latest spelling; past 10000 senders, held_
    // still counts but no new sender is added.
    if (heldFrom_.size() < 10000) heldFrom_.insert(sender.toCaseFolded(), sender);
    if (!summary_->isActive()) summary_->start();
}

void DesktopNotifications::Presence(const QString& name, bool arrived, const QString& text) {
    const QString key = (arrived ? QStringLiteral("+") : QStringLiteral("-")) + name.toCaseFolded();
    if (mayGo(key, PresenceGap)) send_(tr("Contatos"), Body(text));
}

void DesktopNotifications::SumUp() {
    if (held_ == 0) return;
    // For example, 3 held from 2 people read "3 mensagens de 2 pessoas", and 3 from one person
    // read "3 mensagens de X".
    const QString text = heldFrom_.size() > 1
                             ? tr("%1 mensagens de %2 pessoas").arg(held_).arg(heldFrom_.size())
                         : held_ > 1 ? tr("%1 mensagens de %2").arg(held_).arg(*heldFrom_.cbegin())
                                     : tr("1 mensagem de %1").arg(*heldFrom_.cbegin());
    held_ = 0;
    heldFrom_.clear();
    // The summary counts toward the window's limit, taking one of the places the next
    // notifications share.
    sent_.push_back(clock_());
    send_(QStringLiteral("Tivaro"), Body(text));
}

void DesktopNotifications::Follow(world::ClientCore& core, QWidget* window) {
    const world::Profile& profile = core.Profile();
    connect(&core, &world::ClientCore::said, this, [this, &profile, window](const world::Said& line) {
        // Any of the program's windows in front (a conversation, the help) means the user is here.
        if (line.own || QApplication::activeWindow() != nullptr || !(line.privately || line.mention)) return;
        QApplication::alert(window);
        if (profile.Prefs().notifications) Message(line.sender, line.text);
    });
    connect(&core, &world::ClientCore::contactPresence, this,
            [this, &profile](const QString& name, bool arrived) {
                if (profile.Prefs().notifications)
                    Presence(name, arrived, StatusLine::PresenceText(name, arrived));
            });
}

} // namespace tivaro::ui
