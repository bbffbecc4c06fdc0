#pragma once
// What follows a connection that was lost without being asked to: the alarm once, then, when the user
// wants it ("reconectar=1"), tries after 2, 4, 8 ... 60 seconds until the world takes the user back, the
// user disconnects or chooses another world. The last world chosen is remembered, so that it can be
// rejoined by hand too. It only decides and keeps time; whoever owns the connection connects.

#include "world/notice.h"

#include <QObject>
#include <QString>
#include <optional>
#include <string>

class QTimer;

namespace tivaro::world {

class ReconnectPolicy : public QObject {
    Q_OBJECT
public:
    struct Choice {
        std::string host; //!< as it was connected to
        int port = 0;
        QString world; //!< as the user named it
    };
    static constexpr int FirstWait = 2, LongestWait = 60; // seconds

    explicit ReconnectPolicy(QObject* parent = nullptr);

    void SetAutomatic(bool automatic) { automatic_ = automatic; }
    bool Automatic() const { return automatic_; }
    //! A world was chosen (or rejoined) and its connection started: it is the one to rejoin.
    void Chosen(Choice choice);
    const std::optional<Choice>& LastChoice() const { return last_; }
    //! The user's disconnect (or a new choice): no more tries.
    void Stop();
    //! Whether the next loss is to alarm the user: every loss without automatic tries, only the first of
    //! a series with them (asked before Lost, so that the alarm shows before the next try is timed).
    bool AlarmsOnLoss() const { return !automatic_ || !last_ || !retrying_; }
    //! The connection ended without being asked to: with automatic tries, the next one is timed.
    void Lost();
    //! The world took the user in: the next loss starts again from the first wait.
    void Connected();
    //! Follows a connection notice: Connected, or an end not asked for (Lost).
    void Noticed(Notice kind, bool expected);
    bool Retrying() const { return retrying_; }
    //! Seconds the try under way waits (0: none).
    int Delay() const { return delay_; }
    QTimer* Timer() const { return timer_; }

signals:
    //! The wait is over: connect to LastChoice again.
    void tryAgain();

private:
    QTimer* timer_;
    std::optional<Choice> last_;
    bool automatic_ = false;
    bool retrying_ = false;
    int delay_ = 0;
};

} // namespace tivaro::world
