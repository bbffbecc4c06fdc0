/*
 * Keeps one line of status text in the bar and passes the same text to the announcer. Follow wires
 * the core's connection notices and contact presence, and the chat log's disk, import and store
 * signals, into Show. Show records the text as the one to return to, so ShowLink can put a link's
 * address over it, and an empty address brings it back. Painting and the tooltip follow whatever
 * text is current, cut to the bar's width.
 */
#include "ui/status_line.h"

#include "ui/announcer.h"
#include "ui/message_boxes.h"
#include "world/chat_log.h"
#include "world/client_core.h"

#include <QPainter>
#include <QStyle>

namespace tivaro::ui {

StatusLine::StatusLine(Announcer& announcer, QWidget* parent)
    : QLabel(parent)
    , announcer_(announcer) {
    setObjectName(QStringLiteral("stb_mensagem"));
    // Names from outside are shown as written, and no text widens the window.
    setTextFormat(Qt::PlainText);
    // Horizontal Ignored stops the label's size hint from counting, so paintEvent cuts a long text
    // instead of it widening the window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void StatusLine::Follow(world::ClientCore& core) {
    connect(&core, &world::ClientCore::noticed, this,
            [this, &core](const world::ConnectionNotice& notice) { Show(Describe(notice, core)); });
    connect(&core, &world::ClientCore::contactPresence, this,
            [this](const QString& name, bool arrived) { Show(PresenceText(name, arrived)); });
    world::ChatLog* log = core.ChatLog();
    // A core without a chat log gets only the connection and presence messages.
    if (!log) return;
    connect(log, &world::ChatLog::diskNearlyFull, this,
            [this] { Show(tr("O disco está quase cheio: as conversas deixaram de ser gravadas.")); });
    connect(log, &world::ChatLog::importing, this, [this](int done, int total) {
        Show(tr("Trazendo as conversas antigas para a busca: %1 de %2 páginas...").arg(done).arg(total));
    });
    connect(log, &world::ChatLog::imported, this, [this](int lines) {
        // An import that brought no lines says nothing.
        if (lines > 0) Show(tr("As conversas antigas estão na busca (%1 linhas).").arg(lines));
    });
    // The chat goes on without its store: said once.
    const world::ChatStore& store = log->Store();
    // This covers two cases: the store opened after setting a damaged file aside, and the message
    // names where it went; or the store is not working, and the message names the file it meant to
    // use.
    const auto storeTrouble = [this, &store] {
        Show(
            store.IsOpen() && !store.SetAside().empty()
                ? tr("O arquivo das conversas estava danificado: foi posto à parte em %1, e um novo começou.")
                      .arg(QString::fromStdString(store.SetAside().string()))
                : tr("As conversas não estão sendo guardadas para a busca (%1); a conversa continua.")
                      .arg(QString::fromStdString(store.File().string())));
    };
    // A trouble that came before Follow ran has already fired its signal, so it is shown here once
    // by hand.
    if (!store.Trouble().isEmpty()) storeTrouble();
    connect(&store, &world::ChatStore::trouble, this, storeTrouble);
}

void StatusLine::Show(const QString& text) {
    shown_ = text;
    setText(text);
    updateToolTip();
    announcer_.Say(text); // a status bar is not read out by itself
}

void StatusLine::ShowLink(const QString& address) {
    // Neither shown_ nor the announcer is touched, so passing over a link is not read out, and
    // leaving it restores the last shown text.
    setText(address.isEmpty() ? shown_ : address);
    updateToolTip();
}

void StatusLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect room = contentsRect();
    // Draws the text itself, on one line and cut with an ellipsis to the room inside the margins;
    // for example, a 600-pixel text in a 400-pixel room ends in … near 400.
    style()->drawItemText(&painter, room, int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          fontMetrics().elidedText(text(), Qt::ElideRight, room.width()), foregroundRole());
}

void StatusLine::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    updateToolTip();
}

void StatusLine::updateToolTip() {
    // The tooltip exists only while the text does not fit, and it is worked out again on every
    // text change and resize.
    setToolTip(fontMetrics().horizontalAdvance(text()) > contentsRect().width() ? PlainToolTip(text())
                                                                                : QString());
}

QString StatusLine::Describe(const world::ConnectionNotice& n, const world::ClientCore& core) {
    using world::Notice;
    switch (n.kind) {
    case Notice::Connecting:
        return tr("Conectando ao Tivaro...");
    case Notice::Connected:
        return tr("Você está conectado ao mundo %1!").arg(core.WorldName());
    case Notice::Ended:
        // An unexpected end with retryIn 3 reads "Conexão Falhou! Reconectando em 3 s...", and one
        // with retryIn 0 just "Conexão Falhou!". An expected end falls through to the disconnected
        // text.
        if (!n.expected)
            return n.retryIn > 0 ? tr("Conexão Falhou! Reconectando em %1 s...").arg(n.retryIn)
                                 : tr("Conexão Falhou!");
        [[fallthrough]];
    case Notice::LeftByUser:
        return tr("Desconectado do Tivaro!");
    case Notice::Refused:
        // The world said why (a nickname in use, say): that is what the user needs to read.
        return tr("O mundo recusou a entrada: %1").arg(core.RefusalReason().trimmed());
    }
    // Reached only for a kind outside the cases above, which gives an empty text.
    return {};
}

QString StatusLine::PresenceText(const QString& name, bool arrived) {
    return (arrived ? tr("%1 entrou no mundo.") : tr("%1 saiu do mundo.")).arg(name);
}

} // namespace tivaro::ui
