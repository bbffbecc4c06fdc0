// ui/: the splash window and the elements' popup menus, on the offscreen platform.
#include "media_copy.h"
#include "scene/environment.h"
#include "scene/virtual_element.h"
#include "ui/element_menu.h"
#include "ui/splash_window.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace tivaro::ui {
namespace {

using namespace tivaro::scene;
using testing_support::mediaCopy;

TEST(Splash, ShowsWhileTheWorldLoadsAndWhileItCloses) {
    Engine engine{EngineOptions{}};
    const MediaDirs dirs = MediaDirs::under(mediaCopy());
    struct Watching : SplashWindow {
        using SplashWindow::SplashWindow;
        std::vector<std::string> shown;
        void ShowSplash(bool loading) override {
            SplashWindow::ShowSplash(loading);
            // A caption that shows the title, without the buttons that would close it.
            const Qt::WindowFlags flags = window()->windowFlags();
            const bool titled = (flags & Qt::WindowTitleHint) && !(flags & Qt::FramelessWindowHint) &&
                                !(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
            shown.push_back(window()->windowTitle().toStdString() + " " + std::to_string(window()->width()) +
                            "x" + std::to_string(window()->height()) + (titled ? "" : " untitled"));
        }
    } splash(nullptr, QString::fromStdString(dirs.jpg.string()));
    {
        EnvironmentHost host;
        host.splash = &splash;
        host.renderPump = false;
        TEnvironment env(engine, dirs, host, (dirs.world / "World.wld").string(),
                         (dirs.world / "bitmaps").string());
        EXPECT_EQ(splash.window(), nullptr); // hidden once loaded
        EXPECT_EQ(engine.engine_is_engine_empty(), 0);
    }
    EXPECT_EQ(splash.shown,
              (std::vector<std::string>{"Tivaro - Carregando 175x250", "Tivaro - Saindo 175x250"}));
    EXPECT_EQ(splash.window(), nullptr);
}

//! An element with a menu and nothing else to show.
struct MenuOnly : TVirtualObject {
    using TVirtualObject::TVirtualObject;
    void ShowInfo() override {}
};

TEST(ElementMenu, ShowsTheElementsItemsAndRunsNoCommandOfAnElementThatIsGone) {
    Engine engine{EngineOptions{}};
    QMenu menu;
    menu.addAction("from before");
    int clicked = 0;
    auto becker = std::make_unique<MenuOnly>(engine, "becker1", Vec3{}, Vec3{1, 0, 0}, 0);
    becker->AddMenuTitle("becker1");
    becker->AddMenuSeparator();
    becker->AddMenuCommand("&Esvaziar", [&] { ++clicked; });
    FillElementMenu(menu, *becker);
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), "becker1");
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), "&Esvaziar");
    EXPECT_EQ(actions[2]->objectName(), "n2");
    actions[2]->trigger();
    EXPECT_EQ(clicked, 1);
    // The user leaves while the menu is open: choosing the command does nothing.
    becker.reset();
    actions[2]->trigger();
    EXPECT_EQ(clicked, 1);
}

} // namespace
} // namespace tivaro::ui
