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
        // One frame, then the messages that came meanwhile, as one call on the user-interface thread.
        QMetaObject::invokeMethod(
            &environment_,
            [this] {
                if (terminated_.load()) return;
                environment_.RenderFrame();
                ++frames_;
                QCoreApplication::processEvents();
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
