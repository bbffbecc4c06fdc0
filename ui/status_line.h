#pragma once
// stb_mensagem, the status bar's message: the connection's state, the contacts' comings and goings and
// what the commands say, each also said by the screen reader. While the pointer is over a link in the
// chat it shows the link's address instead. A text longer than the bar is drawn cut with "…", whole in its
// tooltip (and to a screen reader).

#include <QLabel>

namespace tivaro::world {
class ClientCore;
struct ConnectionNotice;
} // namespace tivaro::world

namespace tivaro::ui {

class Announcer;

class StatusLine : public QLabel {
    Q_OBJECT
public:
    StatusLine(Announcer& announcer, QWidget* parent);
    //! Says the core's notices, its contacts' comings and goings and a disk too full for the chat.
    void Follow(world::ClientCore& core);

    //! Shows text, and has it said.
    void Show(const QString& text);
    //! Shows an address while the pointer is over it; empty: what was shown before.
    void ShowLink(const QString& address);
    const QString& Shown() const { return shown_; }

    //! What the status bar says of a notice.
    static QString Describe(const world::ConnectionNotice& notice, const world::ClientCore& core);
    //! What is said when a contact arrives or leaves.
    static QString PresenceText(const QString& name, bool arrived);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    //! The whole text as the tooltip, when the bar cuts it.
    void updateToolTip();

    Announcer& announcer_;
    QString shown_; // what the bar says when no link is under the pointer
};

} // namespace tivaro::ui
