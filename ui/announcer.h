#pragma once
// What a screen reader must say without the user moving there: new chat lines, private lines, connection
// notices, the status bar's messages. Qt 6.4 has no announcement event, and the chat page (a browser view)
// reaches the accessibility bus only when the browser is told to, and then says nothing of new lines. A
// notification is what screen readers speak when it shows (Orca: "object:state-changed:showing" of role
// notification), so each announcement is this small widget shown again, named by its text.

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>

class QTimer;

namespace tivaro::world {
class ClientCore;
}

namespace tivaro::ui {

class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent = nullptr);

    //! Says text soon: what comes within a moment is said together, the latest last, cut to a sentence
    //! or two (a flood is summed up, never queued for minutes).
    void Say(const QString& text);
    //! Says somebody arrived or left; a crowd coming together is summed up ("37 pessoas chegaram").
    void Presence(const QString& name, bool arrived);
    //! Says the lines the core hears from others (a mention as one), its own notices in the chat, the
    //! comings and goings of people, and how a walk ended.
    void Follow(world::ClientCore& core);
    //! What was said last (its accessible name).
    QString Said() const { return accessibleName(); }

    static constexpr int Gather = 250;      //!< milliseconds in which lines are said together
    static constexpr int LongestText = 400; //!< characters said at once
    static constexpr int MostLines = 5;     //!< lines said at once; the rest are counted
    static constexpr int MostNamed = 3;     //!< arrivals (or departures) said by name at once

private:
    void speak();

    QStringList waiting_;
    int dropped_ = 0;
    QStringList arrived_, left_; // names, at most MostNamed + 1 kept
    int arrivals_ = 0, departures_ = 0;
    QTimer* gather_;
};

} // namespace tivaro::ui
