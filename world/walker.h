#pragma once
// "Ir até": the avatar turns and walks toward a person or an object as if the arrow keys were held (the
// world sees ordinary turns and steps), following the person as they move, and stops within StopWithin
// metres, or when the way is blocked, the person leaves, or the walk takes too long. An arrow key pressed
// by the user ends it at once.

#include "world/nearby.h"

#include <QElapsedTimer>
#include <QObject>
#include <string>

class QTimer;

namespace tivaro::world {

class TKernel;

class Walker : public QObject {
    Q_OBJECT
public:
    enum class End { Arrived, Blocked, Gone, TooLong, TookOver };
    static constexpr double StopWithin = 1.5;  //!< metres from the one walked to
    static constexpr int Tick = 50;            //!< milliseconds between two looks
    static constexpr int BlockedAfter = 1000;  //!< milliseconds without getting anywhere
    static constexpr int LongestWalk = 120000; //!< milliseconds
    //! Turns under this many degrees off the way are left alone (a turn tick is larger).
    static constexpr double Aligned = 12;
    //! Beyond this many degrees off the way the avatar turns on the spot before it walks.
    static constexpr double TurnFirst = 50;

    explicit Walker(TKernel& kernel, QObject* parent = nullptr);
    ~Walker() override;

    //! Walks to target (found again by its kind and name each look).
    void Start(const NearbyThing& target);
    //! Ends a walk under way, with End::TookOver; the keys are the user's again.
    void Stop();
    bool Walking() const;
    const NearbyThing& Target() const { return target_; }

signals:
    //! The walk ended, and why.
    void ended(tivaro::world::Walker::End why, const QString& target);

private:
    void look();
    void finish(End why);
    //! Where the target is now, or false when it is gone.
    bool locate(scene::Vec3& where) const;

    TKernel& kernel_;
    QTimer* timer_;
    NearbyThing target_;
    QElapsedTimer started_, lastProgress_;
    scene::Vec3 progressFrom_;
    int walking_ = 0;    // the step held: -1 forward, 0 none
    double turning_ = 0; // the turn held: 1 left, -1 right, 0 none
};

} // namespace tivaro::world
