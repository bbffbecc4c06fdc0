/*
 * A single-shot timer calls tryAgain after each unexpected end, but only while automatic retrying
 * is on and a world has been chosen. Notices drive it: Connected resets the wait, an unexpected
 * end schedules a try, and Refused stops.
 */
#include "world/reconnect_policy.h"

#include <QTimer>
#include <algorithm>

namespace tivaro::world {

ReconnectPolicy::ReconnectPolicy(QObject* parent)
    : QObject(parent)
    , timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &ReconnectPolicy::tryAgain);
}

void ReconnectPolicy::Chosen(Choice choice) {
    last_ = std::move(choice);
}

void ReconnectPolicy::Stop() {
    timer_->stop();
    retrying_ = false;
}

void ReconnectPolicy::Lost() {
    if (!automatic_ || !last_) return;
    retrying_ = true;
    // The wait doubles after each loss without a connection, up to LongestWait. Restarting the
    // timer replaces a pending try.
    delay_ = delay_ == 0 ? FirstWait : std::min(delay_ * 2, LongestWait);
    timer_->start(delay_ * 1000);
}

void ReconnectPolicy::Noticed(Notice kind, bool expected) {
    if (kind == Notice::Connected)
        Connected();
    else if (kind == Notice::Ended && !expected)
        Lost();
    else if (kind == Notice::Refused) // trying again would be refused again
        Stop();
}

void ReconnectPolicy::Connected() {
    retrying_ = false;
    // The next loss starts again from FirstWait.
    delay_ = 0;
}

} // namespace tivaro::world
