// On a display (Xvfb in the test run): what the window will do while the render pump runs. Modal dialogs
// and web views run event loops of their own; frames must go on under them, and a shutdown from inside
// one must not wait for itself.
#include "loopback.h"
#include "media_copy.h"
#include "scene/environment.h"

#include <QDialog>
#include <QTimer>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <optional>

namespace tivaro::scene {
namespace {

using testing_support::mediaCopy;
using testing_support::spinUntil;

struct PumpRunning : testing::Test {
    Engine engine{EngineOptions{}};
    MediaDirs dirs = MediaDirs::under(mediaCopy());
    std::unique_ptr<TEnvironment> env =
        std::make_unique<TEnvironment>(engine, dirs, EnvironmentHost{}, (dirs.world / "World.wld").string(),
                                       (dirs.world / "bitmaps").string());

    void SetUp() override {
        ASSERT_TRUE(spinUntil([&] { return env->RenderedFrames() > 0; }));
    }

    //! Opens a modal dialog from the event loop, as a message handler does; while it is open, step runs
    //! every few milliseconds until it returns true. Returns whether step closed it (false: it gave up
    //! after five seconds, or never opened).
    static bool modal(const std::function<bool()>& step) {
        std::optional<bool> accepted;
        QTimer::singleShot(0, [&] {
            QDialog box;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (step()) box.accept();
            });
            poll.start(5);
            QTimer::singleShot(5000, &box, &QDialog::reject);
            accepted = box.exec() == QDialog::Accepted;
        });
        spinUntil([&] { return accepted.has_value(); }, 10000);
        return accepted.value_or(false);
    }
};

TEST_F(PumpRunning, FramesGoOnUnderAModalDialog) {
    const long before = env->RenderedFrames();
    EXPECT_TRUE(modal([&] { return env->RenderedFrames() > before + 10; }));
}

TEST_F(PumpRunning, TheSceneCanCloseFromInsideAModalDialog) {
    // The window closing while a box is open: the pump is stopped from inside the box's loop.
    EXPECT_TRUE(modal([&] {
        env.reset();
        return true;
    }));
    EXPECT_FALSE(engine.valid());
}

TEST_F(PumpRunning, AWebViewLoadsWhileFramesFlow) {
    QWebEngineView view;
    view.resize(300, 200);
    view.show();
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
    view.setHtml(QStringLiteral("<p>ol\u00e1</p>"));
    ASSERT_TRUE(spinUntil([&] { return loaded; }, 20000));
    const long before = env->RenderedFrames();
    ASSERT_TRUE(spinUntil([&] { return env->RenderedFrames() > before + 10; }));
    // And a modal dialog over it.
    EXPECT_TRUE(modal([&] { return env->RenderedFrames() > before + 20; }));
}

} // namespace
} // namespace tivaro::scene
