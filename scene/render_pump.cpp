#include "scene/render_pump.h"

#include "scene/environment.h"

#include <QCoreApplication>
#include <chrono>
#include <thread>

namespace tivaro::scene {

TRenderThread::TRenderThread(TEnvironment& environment, int frameRate)
    : environment_(environment)
    , frameRate_(frameRate) {
    start();
}

TRenderThread::~TRenderThread() {
    Terminate();
}

void TRenderThread::run() {
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    while (!terminated_.load()) {
        {
            // A still world, or one nobody can see, costs nothing: the pump sleeps until woken.
            std::unique_lock<std::mutex> lock(mutex_);
            woken_.wait(lock, [this] { return terminated_.load() || (wanted_ && shown_); });
            if (terminated_.load()) break;
            wanted_ = false;
        }
        // One frame as one call on the user-interface thread. The messages that came meanwhile are
        // dispatched by that thread's own event loop between two calls, never from inside one: a modal
        // dialog or a web view opened by a handler then runs its loop outside the pump's call, frames go
        // on under it, and a shutdown from inside it finds no call of the pump's below it on the stack.
        QMetaObject::invokeMethod(
            &environment_,
            [this] {
                if (terminated_.load()) return;
                // A chaser on its way or an animation playing asks for the next frame at once.
                if (environment_.RenderFrame()) Wake();
                ++frames_;
            },
            Qt::BlockingQueuedConnection);
        // Drawing faster than the screen shows only takes the processor from the browser views and the
        // rest of the desktop. A late frame starts the next one at once, without trying to catch up.
        const int rate = frameRate_.load();
        if (rate <= 0) continue;
        next += std::chrono::nanoseconds(1'000'000'000 / rate);
        const auto now = Clock::now();
        if (next < now)
            next = now;
        else
            std::this_thread::sleep_until(next);
    }
}

void TRenderThread::Wake() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        wanted_ = true;
    }
    woken_.notify_one();
}

void TRenderThread::SetShown(bool shown) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        shown_ = shown;
        if (shown) wanted_ = true; // what was not drawn meanwhile shows at once
    }
    woken_.notify_one();
}

void TRenderThread::Terminate() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        terminated_ = true;
    }
    woken_.notify_one();
    while (!wait(5))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace tivaro::scene
