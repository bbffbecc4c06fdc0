/*
 * Start stores the target, starts a timer that calls look every Tick milliseconds and looks once
 * at once. Each look finds the target again and checks the end conditions in order: gone, arrived,
 * too long, blocked. It then decides the turn and the step to hold, and calls the kernel only when
 * these change. finish stops the timer, releases whatever is still held and emits ended. Starting
 * while already walking first ends the old walk with TookOver.
 */
#include "world/walker.h"

#include "scene/environment.h"
#include "scene/user_local.h"
#include "scene/virtual_element.h"
#include "scene/virtual_user.h"
#include "world/kernel.h"

#include <QTimer>
#include <cmath>

namespace tivaro::world {

Walker::Walker(TKernel& kernel, QObject* parent)
    : QObject(parent)
    , kernel_(kernel)
    , timer_(new QTimer(this)) {
    timer_->setInterval(Tick);
    connect(timer_, &QTimer::timeout, this, &Walker::look);
}

Walker::~Walker() = default;

bool Walker::Walking() const {
    return timer_->isActive();
}

void Walker::Start(const NearbyThing& target) {
    if (Walking()) finish(End::TookOver);
    // Without a local user no walk starts and no ended is emitted.
    if (!kernel_.Environment().LocalUser()) return;
    target_ = target;
    started_.start();
    lastProgress_.start();
    progressFrom_ = kernel_.Environment().LocalUser()->GetLocation();
    timer_->start();
    look();
}

void Walker::Stop() {
    if (Walking()) finish(End::TookOver);
}

bool Walker::locate(scene::Vec3& where) const {
    const scene::TEnvironment& env = kernel_.Environment();
    if (target_.kind == NearbyThing::Kind::Person) {
        const int index = env.IndexOfUser(target_.key);
        const scene::TVirtualUser* user = index >= 0 ? env.Users().Get(index) : nullptr;
        // A target that resolves to the local user counts as gone.
        if (!user || index == env.LocalIndex()) return false;
        where = user->GetLocation();
        return true;
    }
    const scene::TVirtualObject* object = env.FindObject(target_.key);
    if (!object) return false;
    where = object->GetLocation();
    return true;
}

void Walker::look() {
    const scene::TUserLocal* me = kernel_.Environment().LocalUser();
    scene::Vec3 there;
    if (!me || !locate(there)) return finish(End::Gone);
    const scene::Vec3 here = me->GetLocation(), facing = me->GetDirection();
    // Arrival is checked before the time limit, so a walk that arrives late still ends as Arrived.
    if (Nearby::Metres(here, there) <= StopWithin) return finish(End::Arrived);
    if (started_.elapsed() > LongestWalk) return finish(End::TooLong);
    // Getting nowhere while stepping: a wall, a step too high, a closed way.
    if (Nearby::Metres(progressFrom_, here) > 0.1) {
        progressFrom_ = here;
        lastProgress_.start();
    } else if (walking_ != 0 && lastProgress_.elapsed() > BlockedAfter) {
        return finish(End::Blocked);
    }
    const double left = Nearby::DegreesLeft(facing, here, there);
    // For example, 30° left turns left and steps, because 30 < 50. 70° right turns right on the
    // spot. 5° neither turns nor changes the step.
    const double turn = std::abs(left) < Aligned ? 0.0 : left > 0 ? 1.0 : -1.0;
    const int step = std::abs(left) < TurnFirst ? -1 : 0;
    if (turn != turning_) kernel_.Turn(turning_ = turn);
    if (step != walking_) {
        // Without this restart, a step resumed after a long turn on the spot would count as
        // blocked at once.
        if (walking_ == 0) lastProgress_.start(); // a walk begun gets its second
        kernel_.Walk(walking_ = step);
    }
}

void Walker::finish(End why) {
    timer_->stop();
    // The held keys are released before ended is emitted, so listeners find them free.
    if (turning_ != 0) kernel_.Turn(turning_ = 0);
    if (walking_ != 0) kernel_.Walk(walking_ = 0);
    emit ended(why, target_.name);
}

} // namespace tivaro::world
