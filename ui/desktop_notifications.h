#pragma once
// Desktop notifications as the window sends them: the text as written (the desktop reads the body as
// markup), cut, and bounded, so that a world sending a thousand private lines gives a handful of
// notifications and one that sums up the rest, never a thousand.

#include <QHash>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>

class QTimer;

namespace tivaro::world {
class ClientCore;
}

namespace tivaro::ui {

class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    //! Puts one on the desktop (title, body as the desktop's markup).
    using Sender = std::function<void(const QString& title, const QString& body)>;
    //! Milliseconds on a steady clock.
    using Clock = std::function<qint64()>;

    static constexpr qint64 Window = 10000;      //!< the span the limits count over
    static constexpr int MostInWindow = 4;       //!< notifications in any span, all senders together
    static constexpr qint64 SenderGap = 10000;   //!< between two from the same person
    static constexpr qint64 PresenceGap = 30000; //!< between two arrivals (or departures) of one contact
    static constexpr int LongestBody = 200;      //!< characters shown of a line

    DesktopNotifications(Sender send, Clock clock, QObject* parent = nullptr);

    //! Asks for the user's attention (the window flashes) when, with none of the program's windows
    //! active, somebody else's line is private or a mention; notifies those lines, and contacts' comings
    //! and goings, while the user's preferences want them.
    void Follow(world::ClientCore& core, QWidget* window);
    //! A line from sender; held back, and summed up later, when it comes too soon.
    void Message(const QString& sender, const QString& text);
    //! A contact arrived or left; dropped when it comes too soon (the status bar has said it).
    void Presence(const QString& name, bool arrived, const QString& text);
    //! The lines held back, in one notification ("37 mensagens de 12 pessoas"); then none is held.
    void SumUp();
    //! The body as the desktop should show it: markup escaped, cut to LongestBody characters.
    static QString Body(const QString& text);

private:
    //! Whether another may go now under the overall bound and key's gap; records it if so.
    bool mayGo(const QString& key, qint64 gap);

    Sender send_;
    Clock clock_;
    std::deque<qint64> sent_;          // the times of those sent within the last Window
    QHash<QString, qint64> last_;      // key: the time of its last one sent
    int held_ = 0;                     // lines held back since the last summary
    QHash<QString, QString> heldFrom_; // from whom: each name case-folded, as it came
    QTimer* summary_;
};

} // namespace tivaro::ui
