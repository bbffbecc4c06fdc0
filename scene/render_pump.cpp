#include "scene/render_pump.h"

#include "scene/environment.h"

#include <QCoreApplication>

namespace tivaro::scene {

TRenderThread::TRenderThread(TEnvironment& environment)
    : environment_(environment) {
    start();
}

TRenderThread::~TRenderThread() {
    Terminate();
}

void TRenderThread::run() {
    while (!terminated_.load()) {
        // One frame as one call on the user-interface thread. The messages that came meanwhile are
        // dispatched by that thread's own event loop between two calls, never from inside one: a modal
        // dialog or a web view opened by a handler then runs its loop outside the pump's call, frames go
        // on under it, and a shutdown from inside it finds no call of the pump's below it on the stack.
        QMetaObject::invokeMethod(
            &environment_,
            [this] {
                if (terminated_.load()) return;
                environment_.RenderFrame();
                ++frames_;
            },
            Qt::BlockingQueuedConnection);
    }
}

void TRenderThread::Terminate() {
    terminated_ = true;
    while (!wait(5))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace tivaro::scene
